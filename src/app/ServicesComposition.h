#pragma once
// The services of the window game and their screens, set up from
// content/services/: what the app is and where it is published (store.json), the
// advert facade with the mediation adapter over the simulated network and the
// empty adapter (ads.json), the rate prompt (rate.json) and the attribution and
// social starters (analytics.json).
//
// AddServices runs before the main scene's own services are built, so the battle
// controller is injected with the advert facade and the rate prompt; AddScreens
// runs once the interface exists.
#include "ui/UIPrivacyLayout.h"
#include "ui/UIRateUsLayout.h"

namespace Platform {
class GameObject;
class Scene;
}  // namespace Platform
namespace Tessel::Advertisement {
class Advertisement;
class ApplovinAdAdapter;
class SimulatedMediationNetwork;
}  // namespace Tessel::Advertisement
namespace Tessel::Rate {
class RateUs;
}
class UIButton;
class UITestAdvert;

struct ServicesComposition {
    // The advert a menu button locks after a battle was left.
    static constexpr const char* BREAK_PLACEMENT = "leave_battle";

    Tessel::Advertisement::Advertisement* advertisement = nullptr;
    Tessel::Advertisement::ApplovinAdAdapter* mediationAdapter = nullptr;
    Tessel::Advertisement::SimulatedMediationNetwork* network = nullptr;
    Tessel::Rate::RateUs* rateUs = nullptr;
    UIRateUsLayout rate;
    UIPrivacyLayout privacy;
    UITestAdvert* testAdvert = nullptr;

    static ServicesComposition AddServices(Platform::Scene& scene);
    // The rate prompt on `canvas`, the consent screen and the test advert on their
    // own canvases, the rating reduction on a break, and the interstitial blocker
    // on `afterBreakButton`, the button of the screen that follows a left battle.
    void AddScreens(Platform::Scene& scene, Platform::GameObject& canvas, UIButton* afterBreakButton);
};
