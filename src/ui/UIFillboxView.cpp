/*
 * Runs one opening of the reward box from show to exit. When showing starts, Setup clears the
 * previous opening, steps the progress widget forward and empties a full box; when showing ends,
 * Reveal follows after a delay, generates the rewards and marks new skins as owned but locked. The
 * player then receives them, which unlocks them after an advert, or goes out through Leave.
 * _revealed, _received and _leaving gate these steps, and Setup resets them, so it has to come
 * first in an opening.
 */
#include "ui/UIFillboxView.h"

#include <algorithm>

#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/Audio.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "progression/Fillbox.h"
#include "progression/RewardExtractor.h"
#include "services/ads/Advertisement.h"
#include "services/analytics/IAnalytics.h"
#include "services/settings/IRatePrompt.h"
#include "skins/SkinKinds.h"
#include "skins/SkinManager.h"
#include "skins/SkinSystem.h"
#include "ui/SkinUnlockAnalytics.h"
#include "ui/UIElementAnimation.h"
#include "ui/UIFillbox.h"
#include "ui/UIRewardExtraction.h"
#include "ui/UIStoreElement.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

// Hides a button by scale and leaves its object active. The animation is stopped first, so that an
// appearance still running cannot change the scale afterwards.
void ScaleToZero(UIElementAnimation* animation) {
    if (!animation) return;
    animation->Stop();
    animation->GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void Run(UIElementAnimation* animation) {
    if (animation) animation->Run();
}

void SetShown(Platform::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

UIButton* ButtonOn(UIElementAnimation* animation) {
    return animation ? animation->GetComponent<UIButton>() : nullptr;
}

}  // namespace

void UIFillboxView::Inject(Platform::Container& container) {
    _fillbox = container.Require<Fillbox>(ClassName());
    _rewardExtractor = container.Require<RewardExtractor>(ClassName());
    _skinManager = container.Resolve<SkinManager>();
    _skinSystem = container.Require<Tessel::SkinSystem::SkinSystem>(ClassName());
    // May be null here: the click handlers look for the advertising again through its Instance.
    _advertisement = container.Resolve<Tessel::Advertisement::Advertisement>();
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
    _gameplayController = container.Resolve<GameplayController>();
    _rateUs = container.Resolve<IRatePrompt>();
    _analytics = container.Resolve<IAnalytics>();
}

void UIFillboxView::Awake() {
    if (auto* view = GetComponent<UIView>()) {
        _showStarted.Reset(view->ShowStarted(), [this] { OnStartShowing(); });
        _shown.Reset(view->Shown(), [this] { OnCompleteShowing(); });
    }
    // A part that is null or has no button gets no subscription. The handlers use this object, so
    // OnDestroy clears _clicks.
    const auto bind = [this](UIElementAnimation* animation, void (UIFillboxView::*handler)()) {
        if (UIButton* button = ButtonOn(animation))
            _clicks.emplace_back(button->Clicked(), [this, handler] { (this->*handler)(); });
    };
    bind(_parts.receiveButton, &UIFillboxView::OnReceiveClick);
    bind(_parts.continueButton, &UIFillboxView::OnContinueClick);
    bind(_parts.noThanksButton, &UIFillboxView::OnNoThanksClick);
}

void UIFillboxView::OnDestroy() {
    _showStarted.Release();
    _shown.Release();
    _clicks.clear();
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}

void UIFillboxView::SetButtonsClickable(bool clickable) {
    for (UIElementAnimation* animation : {_parts.receiveButton, _parts.noThanksButton, _parts.continueButton})
        if (UIButton* button = ButtonOn(animation)) button->SetInteractable(clickable);
}

void UIFillboxView::Setup() {
    // Puts a reveal still waiting from an earlier opening out of date; OnCompleteShowing compares
    // the number.
    ++_opening;
    _won.clear();
    _revealed = false;
    _received = false;
    _leaving = false;
    _isThereContent = _skinSystem && _skinSystem->IsNewContentAvailable();
    SetShown(_parts.noElementsText, false);
    if (_parts.wonText) _parts.wonText->SetText("");
    if (_parts.giftImage) {
        _parts.giftImage->GetGameObject().SetActive(true);
        _parts.giftImage->SetAlpha(1.0f);
    }
    ScaleToZero(_parts.receiveButton);
    ScaleToZero(_parts.noThanksButton);
    ScaleToZero(_parts.continueButton);
    SetButtonsClickable(true);
    if (_parts.storeElementHolder) {
        _parts.storeElementHolder->SetActive(false);
        for (Platform::Transform* child : _parts.storeElementHolder->GetTransform().Children())
            GetEngine().Destroy(child->GetGameObject());
    }
    _elements.clear();
    if (_fillbox && _parts.uiFillbox) {
        const float progress = _fillbox->Progress();
        // Steps the widget back before moving it on: a full box of 3 wins is first drawn at 1 -
        // 1/3, which is 2 segments, then UpdateProgress lights the third.
        _parts.uiFillbox->SetRawProgress(progress -
                                         progress / static_cast<float>(_fillbox->FillTimesToComplete()));
        _parts.uiFillbox->UpdateProgress();
    }
    // Remembered before the reset, because Reveal runs later, when the box itself is already
    // empty.
    _fillboxWasFull = _fillbox && _fillbox->IsFull();
    // Only a full box is emptied: one opened early keeps what the player has won so far.
    if (_fillboxWasFull) _fillbox->Reset();
    if (!_isThereContent) ShowNothingToGive();
}

void UIFillboxView::ShowNothingToGive() {
    SetShown(_parts.noElementsText, true);
    if (_parts.giftImage) _parts.giftImage->GetGameObject().SetActive(false);
    Run(_parts.continueButton);
}

void UIFillboxView::OnCompleteShowing() {
    // With no content left, Setup has already shown the message and the continue button.
    if (!_isThereContent) return;
    GetEngine().Service<Platform::AudioService>().Get().Play(OPEN_SOUND);
    const int opening = _opening;
    // If the screen opens again within the delay, _opening has moved on, say from 1 to 2; the old
    // call then does nothing and the new opening makes its own.
    Invoke(REVEAL_DELAY, [this, opening] {
        if (opening == _opening) Reveal();
    });
}

void UIFillboxView::Reveal() {
    if (!_fillboxWasFull) {
        if (_parts.wonText) _parts.wonText->SetText(NOT_FULL_HINT);
        Run(_parts.continueButton);
        return;
    }
    RewardExtractor::Rewards rewards;
    if (_rewardExtractor && _fillbox) rewards = _rewardExtractor->GenerateReward(_fillbox->Rule());
    ColorSkin* color = _skinManager ? _skinManager->GetSkinByPlayer(PlayerType::First).Color : nullptr;
    for (const auto& reward : rewards) {
        // Rewards that do not hold a TesselSkin are skipped, and a skin drawn twice gets one tile.
        auto* skinReward = dynamic_cast<SkinReward*>(reward.get());
        auto* skin = skinReward ? dynamic_cast<TesselSkin*>(skinReward->Skin) : nullptr;
        if (!skin || !_parts.storeElement || !_parts.storeElementHolder) continue;
        if (std::find(_won.begin(), _won.end(), skin) != _won.end()) continue;
        UIStoreElement& tile = _parts.storeElement(*_parts.storeElementHolder);
        // _won and _elements grow together, so the tile at an index shows the skin at that index.
        _won.push_back(skin);
        _elements.push_back(&tile);
        tile.Initialize(*skin, color);
    }
    if (_won.empty()) {
        ShowNothingToGive();
        return;
    }
    // Several tiles stand side by side.
    const float first = -0.5f * _parts.tileSpacing * static_cast<float>(_elements.size() - 1);
    // Centred on the holder: three tiles 130 apart stand at -130, 0 and 130. The return above also
    // keeps size() - 1, which is unsigned, from wrapping round on an empty list.
    for (std::size_t i = 0; i < _elements.size(); ++i)
        _elements[i]->GetTransform().SetLocalPosition(
            {first + _parts.tileSpacing * static_cast<float>(i), 0, 0});
    // Tagged so that OnDestroy can kill the fade with the screen.
    if (_parts.giftImage) _parts.giftImage->Fade(0.0f, GIFT_FADE).SetTag(this);
    for (TesselSkin* skin : _won) {
        // A skin that is already the player's, released, stays as it is.
        if (skin->IsAvailable() && !skin->IsLocked()) continue;
        // Locked first, so that a new skin is at no moment both available and unlocked, which
        // would count as released.
        skin->SetLocked(true);
        skin->SetAvailable(true);
    }
    _revealed = true;
    if (_parts.wonText) {
        std::string names;
        for (const TesselSkin* skin : _won)
            names += (names.empty() ? "" : ", ") + UIStoreElement::Title(*skin);
        _parts.wonText->SetText(names);
    }
    if (_parts.storeElementHolder) _parts.storeElementHolder->SetActive(true);
    Run(_parts.receiveButton);
    Run(_parts.noThanksButton);
}

void UIFillboxView::OnReceiveClick() {
    if (!_revealed || _received) return;
    if (!_advertisement) _advertisement = Tessel::Advertisement::Advertisement::Instance();
    if (!_advertisement) {
        Platform::Log::Error(ClassName(), "No advertising to receive the skin with");
        return;
    }
    SetButtonsClickable(false);
    // The advert may outlast this screen, so the callbacks hold a Ref and test it before touching
    // anything. The buttons stay off until the last callback turns them on.
    Platform::Ref<UIFillboxView> self(this);
    _advertisement->ShowRewardedVideo(
        [self] {
            if (self) self->OnRewarded();
        },
        nullptr,
        [self] {
            if (self) self->SetButtonsClickable(true);
        },
        RECEIVE_PLACEMENT);
}

void UIFillboxView::OnRewarded() {
    // A second reward callback in the same opening stops here; otherwise the unlocks would be
    // reported to analytics twice.
    if (_received) return;
    _received = true;
    for (TesselSkin* skin : _won) {
        skin->SetAvailable(true);
        skin->SetLocked(false);
        SkinUnlockAnalytics::Send(_analytics, *skin, UNLOCK_TYPE);
    }
    ScaleToZero(_parts.noThanksButton);
    ScaleToZero(_parts.receiveButton);
    Run(_parts.continueButton);
    // Setup has emptied a box that was full, so this acts only when the box has filled up since.
    if (_fillbox && _fillbox->IsFull()) _fillbox->Reset();
    if (_parts.extraction) {
        std::vector<SkinReward> rewards;
        for (TesselSkin* skin : _won) rewards.emplace_back(*skin);
        std::vector<const Reward*> handed;
        // Pointers are taken once the list is complete, since growing it could move the rewards.
        // Both lists are local, so the pointers hold only until this function returns.
        for (const SkinReward& reward : rewards) handed.push_back(&reward);
        _parts.extraction->OnRewardOpened(handed);
    } else if (_skinSystem) {
        for (TesselSkin* skin : _won) _skinSystem->SelectSkin(*skin);
    }
}

void UIFillboxView::OnContinueClick() { Leave(CONTINUE_PLACEMENT); }

void UIFillboxView::OnNoThanksClick() { Leave(NO_THANKS_PLACEMENT); }

// Both exit buttons end here, once per opening. No skin is touched, so what Reveal locked stays
// locked unless OnRewarded has released it.
void UIFillboxView::Leave(const char* placement) {
    if (_leaving) return;
    _leaving = true;
    SetButtonsClickable(false);
    Platform::Ref<UIFillboxView> self(this);
    // Called directly when there is no advertising, otherwise handed to the interstitial call, so
    // it too tests the Ref first.
    const auto toMenu = [self] {
        if (!self) return;
        if (self->_dispatcher) self->_dispatcher->Raise("ToMenu");
        if (self->_rateUs && self->_rateUs->CanShow()) self->_rateUs->Request(RATE_PLACEMENT);
        if (self->_fillbox && self->_fillbox->IsFull()) self->_fillbox->Reset();
    };
    if (!_advertisement) _advertisement = Tessel::Advertisement::Advertisement::Instance();
    if (!_advertisement) {
        toMenu();
        return;
    }
    // Without a gameplay controller, level 1 is passed.
    _advertisement->TryShowInterstitial(toMenu, placement,
                                        _gameplayController ? _gameplayController->AbsoluteLevelNum() : 1);
}
