/*
 * Checks when a button tied to a rewarded advert can be clicked. The fixture builds a facade over
 * an adapter that starts with nothing loaded; each test adds a button to the screen, switches the
 * adapter with Load and looks at the lock after some frames or after the screen was hidden and
 * shown again.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/GameObject.h"
#include "services/ads/Advertisement.h"
#include "services/ads/EmptyAdAdapter.h"
#include "services/ads/UIAdvertisementButton.h"
#include "ui/UITestScene.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"

using namespace Tessel::Advertisement;

namespace {

// A button that starts a rewarded advert, on a screen, over an empty adapter whose
// adverts load when the test says so.
class AdvertisementButtonTest : public ::testing::Test {
protected:
    AdvertisementButtonTest() {
        Platform::BuildScope scope(scene.engine);
        Platform::GameObject& services = scene.engine.CreateGameObject("Services");
        adapter = &services.AddComponent<EmptyAdAdapter>();
        adapter->Configure({true, false, 0});  // nothing loaded yet
        Advertisement& ads = services.AddComponent<Advertisement>();
        AdvertisementSettings settings;
        settings.enableEmptyAdapter = true;
        ads.Configure(settings);
        ads.AddAdapter(*adapter, AdvType::Empty);
        scene.engine.GetContainer().Bind(ads);
        screen = &scene.Child("Screen", {270, 480});
    }
    UIButton& Button(bool wait) {
        // Built on the screen object, so switching the screen off and on reaches the button too.
        // UIButton is added before the component that locks it.
        Platform::GameObject& object = scene.Child("Button", {0, 0}, screen);
        object.AddComponent<UIImage>().SetSize({200, 80});
        UIButton& button = object.AddComponent<UIButton>();
        object.AddComponent<UIAdvertisementButton>(UIAdvertisementButton::AdType::Rewarded, wait);
        return button;
    }
    // The adapter's first setting means "not loaded", hence the negation: Load(true) passes false.
    void Load(bool loaded) { adapter->Configure({!loaded, false, 0}); }

    UITestScene scene;
    EmptyAdAdapter* adapter = nullptr;
    Platform::GameObject* screen = nullptr;
};

TEST_F(AdvertisementButtonTest, WaitsForItsAdvertAndUnlocksInTheFirstFrameItIsReady) {
    UIButton& button = Button(true);
    scene.Frames(1);
    EXPECT_FALSE(button.IsClickable());
    EXPECT_TRUE(button.Interactable()) << "the screen's own lock is left alone";
    // Waiting must not wear off: after 30 more frames a click is still refused.
    scene.Frames(30);
    EXPECT_FALSE(button.Click());
    Load(true);
    scene.Frames(1);
    EXPECT_TRUE(button.IsClickable());
    // Gone again while the screen is away: it looks anew when the screen comes back.
    screen->SetActive(false);
    Load(false);
    // No frame runs before the check, so the lock has to be right as soon as the screen is active.
    screen->SetActive(true);
    EXPECT_FALSE(button.IsClickable());
}

TEST_F(AdvertisementButtonTest, WithoutWaitingStaysLockedUntilTheScreenOpensAgain) {
    UIButton& button = Button(false);
    scene.Frames(1);
    Load(true);
    // Ten frames with a loaded advert change nothing, since this button looks when it is enabled
    // and not on each frame.
    scene.Frames(10);
    EXPECT_FALSE(button.IsClickable());
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_TRUE(button.IsClickable());
}

}  // namespace
