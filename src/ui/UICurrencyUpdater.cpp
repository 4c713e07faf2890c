/*
 * Keeps a label in step with one currency. Awake finds the text and remembers its colour and
 * position; Bind, run from Awake and tried again on enable until it succeeds, subscribes to the
 * currency and writes the first amount at once. From then on changes come in through
 * OnCurrencyUpdated, which starts the count and, if wanted, the colour flash. The animations are
 * tagged with this component, so disabling can finish them together.
 */
#include "ui/UICurrencyUpdater.h"

#include <cmath>

#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "progression/currency/CurrencyManager.h"
#include "ui/toolkit/UIText.h"

UICurrencyUpdater::UICurrencyUpdater(std::string currencyId, bool useColorChanging)
    : _currencyId(std::move(currencyId)), _useColorChanging(useColorChanging) {
    SetTicks(false, false);
}

void UICurrencyUpdater::Inject(Platform::Container& container) {
    _currencyManager = container.Resolve<Tessel::Currency::CurrencyManager>();
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
}

// Rounds halves away from zero, so 2.5 shows as 3. Plain digits without separators let UpdateText
// read the number back with stof.
std::string UICurrencyUpdater::Whole(float amount) { return std::to_string(static_cast<long long>(std::lround(amount))); }

void UICurrencyUpdater::Awake() {
    _currencyText = GetComponent<UIText>();
    if (!_currencyText) {
        Platform::Log::Error(ClassName(), "No text on " + GetGameObject().Name());
        return;
    }
    _baseColor = _currencyText->Color();
    _startPos = GetTransform().LocalPosition();
    Bind();
}

// _bound keeps Awake and OnEnable from subscribing twice. It stays false while the manager or the
// currency is missing, so the next enable tries again.
void UICurrencyUpdater::Bind() {
    if (_bound || !_currencyText) return;
    if (!_currencyManager) _currencyManager = Tessel::Currency::CurrencyManager::Instance();
    if (!_currencyManager) {
        Platform::Log::Error(ClassName(), "No currency manager for " + _currencyId);
        return;
    }
    _currency = _currencyManager->GetCurrency(_currencyId);
    if (!_currency) return;  // the manager has logged the unknown id
    _bound = true;
    // Taken before the first pulse, since each pulse grows from this scale and returns to it.
    _startScale = GetTransform().LocalScale();
    _updated.Reset(_currency->Updated(), [this](float delta) { OnCurrencyUpdated(delta); });
    UpdateText(true);
}

void UICurrencyUpdater::OnEnable() { Bind(); }

void UICurrencyUpdater::UpdateText(bool fast) {
    if (!_currency || !_currencyText) return;
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    _textTween.Complete();
    _textTween.Kill();
    const float target = _currency->Amount();
    if (fast) {
        _shown = target;
        _currencyText->SetText(Whole(target));
        return;
    }
    // Counting starts from what the label shows, so a change mid-count carries on smoothly.
    try {
        // stof throws on empty or non-numeric text; the count then starts at its goal.
        _shown = std::stof(_currencyText->Text());
    } catch (const std::exception&) {
        _shown = target;
    }
    Platform::Transform& transform = GetTransform();
    // From 100 to 150: 0.1 s up to 1.5 times the start scale, 0.5 s of counting, 0.1 s back, 0.7 s
    // in all.
    _textTween = tweens.Sequence()
                     .Append(tweens.Scale(transform, _startScale * _scaleUp, _scaleChangeDuration))
                     .Append(tweens.To<float>([this] { return _shown; },
                                              [this](float v) {
                                                  _shown = v;
                                                  _currencyText->SetText(Whole(v));
                                              },
                                              target, _updatingDuration))
                     .Append(tweens.Scale(transform, _startScale, _scaleChangeDuration))
                     .SetTag(this)
                     .SetLink(*this);
}

void UICurrencyUpdater::OnCurrencyUpdated(float delta) {
    UpdateText(false);
    // A change from 100 to 150 arrives as -50, so a negative delta is a rise and flashes green.
    if (_useColorChanging) UpdateTextColor(delta < 0.0f);
}

void UICurrencyUpdater::UpdateTextColor(bool isIncreasing) {
    if (!_currencyText) return;
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // The old flash is dropped where it stands; the new one starts from that colour and still ends
    // at the one saved in Awake.
    _colorTweenSequence.Kill();
    UIText* text = _currencyText;
    auto get = [text] { return text->Color(); };
    auto set = [text](glm::vec4 c) { text->SetColor(c); };
    _colorTweenSequence = tweens.Sequence()
                              .Append(tweens.Color(get, set, isIncreasing ? _increaseColor : _decreaseColor,
                                                   _updatingDuration))
                              .Append(tweens.Color(get, set, _baseColor, _updatingDuration))
                              .SetTag(this)
                              .SetLink(*this);
}

void UICurrencyUpdater::Shake() {
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    _shakeTween.Kill();
    // A shake killed midway can leave the label off its place. Putting it back keeps offsets from
    // adding up, but also undoes any move made since Awake.
    GetTransform().SetLocalPosition(_startPos);
    Platform::ShakeSettings settings;
    settings.vibrato = _vibrato;
    settings.randomness = _randomness;
    settings.snapping = _snapping;
    settings.fadeOut = _fadeOut;
    _shakeTween = tweens.ShakePosition(GetTransform(), _duration, _strength, settings)
                      .SetEase(Platform::Ease::Linear)
                      .SetTag(this);
}

void UICurrencyUpdater::OnDisable() {
    // The label's own animations end at their goal, so it never stays pulsed or shaken.
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) {
        tweens->Complete(this);
        tweens->Kill(this);
    }
}

// The subscription lasts through a disable and its callback uses this object, so it has to end
// here.
void UICurrencyUpdater::OnDestroy() { _updated.Release(); }
