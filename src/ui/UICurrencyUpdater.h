#pragma once
// A label showing a currency's amount. On every change it pulses, counts from the
// number it shows to the new amount and, when colour changes are on, flashes green
// for a rise or red for a fall. It can also shake to refuse a purchase.
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Tween.h"

class UIText;
namespace Tessel::Currency {
class Currency;
class CurrencyManager;
}

class UICurrencyUpdater : public Platform::Component {
public:
    explicit UICurrencyUpdater(std::string currencyId = "Soft", bool useColorChanging = true);

    void Inject(Platform::Container& container) override;

    void UpdateText(bool fast);
    void UpdateTextColor(bool isIncreasing);
    void Shake();
    // Previous minus new, as the currency reports it.
    void OnCurrencyUpdated(float delta);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static std::string Whole(float amount);
    void Bind();

    float _duration = 0.75f;
    float _strength = 7.0f;
    int _vibrato = 15;
    float _randomness = 15.0f;
    bool _snapping = true;
    bool _fadeOut = true;
    UIText* _currencyText = nullptr;
    std::string _currencyId;
    float _updatingDuration = 0.5f;
    float _scaleChangeDuration = 0.1f;
    float _scaleUp = 1.5f;
    bool _useColorChanging;
    glm::vec4 _decreaseColor{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 _increaseColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 _baseColor{1.0f};
    Tessel::Currency::CurrencyManager* _currencyManager = nullptr;
    Tessel::Currency::Currency* _currency = nullptr;
    glm::vec3 _startScale{1.0f};
    glm::vec3 _startPos{0.0f};
    float _shown = 0.0f;
    Platform::TweenHandle _textTween;
    Platform::TweenHandle _shakeTween;
    Platform::TweenHandle _colorTweenSequence;
    Platform::Subscription _updated;
    bool _bound = false;
};
