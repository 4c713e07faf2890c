#pragma once
// Lays out the rate prompt under a view named "RateUsView": a question, five
// stars over the star slider, the rate button and "not now". The view starts
// hidden and opens when the prompt is requested. The rate prompt must be bound
// in the engine's container before Build is called.
#include <array>

#include <glm/vec2.hpp>

namespace Platform {
class GameObject;
}
class UIButton;
class UIRateStars;
class UISlider;
class UIView;
namespace Tessel::Rate {
class UIRateUs;
}

struct UIRateUsLayout {
    static constexpr const char* VIEW_NAME = "RateUsView";

    UIView* view = nullptr;
    Tessel::Rate::UIRateUs* screen = nullptr;
    UISlider* slider = nullptr;
    UIRateStars* stars = nullptr;
    std::array<UIButton*, 5> starButtons{};
    UIButton* rateButton = nullptr;
    UIButton* closeButton = nullptr;

    static UIRateUsLayout Build(Platform::GameObject& parent, glm::vec2 center);
};
