#pragma once
// Lays out the privacy view (the consent screen) on a canvas of its own above the
// game's screens: why adverts ask for consent, links to the privacy policy and the
// terms, accept, and a back button for when the settings open it again. It starts
// hidden; the mediation adapter displays it when consent is needed.
namespace Platform {
class GameObject;
class Scene;
}  // namespace Platform
class UIButton;
class UIPrivacyView;

struct UIPrivacyLayout {
    // Above the game's screens and the rate prompt, below a test advert.
    static constexpr int SORT_ORDER = 150;

    UIPrivacyView* view = nullptr;
    UIButton* acceptButton = nullptr;
    UIButton* privacyButton = nullptr;
    UIButton* termsButton = nullptr;
    UIButton* backButton = nullptr;

    static UIPrivacyLayout Build(Platform::Scene& scene);
};
