#pragma once
// The five stars of the rate prompt, over the prompt's star slider: tapping the
// n-th star sets the slider to n, and the stars up to the slider's value light up.
#include <array>

#include "platform/Component.h"
#include "platform/Event.h"

class UIButton;
class UIImage;
class UISlider;

class UIRateStars final : public Platform::Component {
public:
    static constexpr int COUNT = 5;

    struct Star {
        UIButton* button = nullptr;
        UIImage* image = nullptr;
    };

    UIRateStars(UISlider* slider, std::array<Star, COUNT> stars) : _slider(slider), _stars(stars) {
        SetTicks(false, false);
    }

    // How many stars are lit.
    int Lit() const;

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }

private:
    void Refresh();

    UISlider* _slider = nullptr;
    std::array<Star, COUNT> _stars;
    std::array<Platform::Subscription, COUNT> _clicks;
    Platform::Subscription _changed;
};
