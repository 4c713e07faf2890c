/*
 * Plays a banner and then an interstitial through a simulated advert network and checks that the
 * test advert screen mirrors it. The rig links the two: calls on its ads object reach its network,
 * and the screen, built on that same network, is checked after the engine has stepped. A click on
 * the advert's body travels the other way, back to the network's click event.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "progression/TempPrefsDir.h"
#include "services/ads/MediationRig.h"
#include "ui/UITestAdvert.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIInputSystem.h"
#include "ui/toolkit/UIText.h"

using namespace Tessel::Advertisement;

namespace {

constexpr float STEP = 0.25f;

// The screen the simulated network draws follows what it serves: the advert while
// one plays (its close button only once it may be closed), the banner once shown.
TEST(TestAdvertScreen, FollowsTheNetworkAndItsButtonsCloseAndClick) {
    TempPrefsDir dir;
    Platform::Engine engine;
    engine.Service<UIInputSystem>();
    MediationRig rig;
    UITestAdvert* screen = nullptr;
    {
        Platform::BuildScope scope(engine);
        rig = MediationRig::Add(engine, {.advertDuration = 3.0f, .closeAfter = 1.0f}, dir.Path());
        screen = &UITestAdvert::Build(engine.Scenes().ActiveScene(), *rig.network);
    }
    const UITestAdvert::Parts& parts = screen->GetParts();
    // Twelve steps of 0.25 s give the network 3 s with nothing asked of it, and both panels must
    // still be hidden.
    engine.Run(12, STEP);
    EXPECT_FALSE(parts.advert->ActiveSelf());
    EXPECT_FALSE(parts.banner->ActiveSelf());
    rig.ads->ShowBanner("game_launch");
    engine.Run(1, STEP);
    EXPECT_TRUE(parts.banner->ActiveSelf());

    int clicks = 0;
    Platform::Subscription counted(rig.network->InterstitialClicked, [&](const std::string&) { ++clicks; });
    rig.ads->ShowInterstitial(nullptr, nullptr, nullptr, "test_placement");
    engine.Run(1, STEP);
    ASSERT_TRUE(parts.advert->ActiveSelf());
    EXPECT_EQ(parts.kind->Text(), "Interstitial advert");
    EXPECT_FALSE(parts.closeButton->GetGameObject().ActiveSelf()) << "not before its close delay";
    EXPECT_TRUE(parts.body->Click());
    EXPECT_EQ(clicks, 1);
    // Four more steps bring the advert to about 1.25 s: past the 1 s close delay, yet short of its
    // 3 s end, so the click is what closes it.
    engine.Run(4, STEP);
    ASSERT_TRUE(parts.closeButton->Click());
    engine.Run(1, STEP);
    EXPECT_EQ(rig.network->Showing(), nullptr);
    EXPECT_FALSE(parts.advert->ActiveSelf());
    engine.DestroyAll();
}

}  // namespace
