/*
 * Checks which screen answers a back press when several are on show over two canvases. Each screen
 * is a view with a close button tied to a back key, and a press shows up as a click counted under
 * the screen's name, or under "unclaimed" when no screen takes it. Tests send the press either as
 * an injected key followed by a frame, or straight to the navigation service to see whether it was
 * claimed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/Keyboard.h"
#include "ui/UITestScene.h"
#include "ui/toolkit/UIBackKey.h"
#include "ui/toolkit/UIBackNavigation.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIView.h"

namespace {

// Screens with a close button each, on the test canvas and on a second canvas above it.
class UIBackNavigationTest : public ::testing::Test {
protected:
    struct Screen {
        UIView* view = nullptr;
        UIButton* close = nullptr;
    };

    UIBackNavigationTest() {
        upper.AddComponent<UICanvas>(50);
        unclaimed.Reset(Navigation().Unclaimed(), [this] { ++clicks["unclaimed"]; });
    }

    // The returned reference stays good while more screens are added, because a std::map does not
    // move its entries. Names must differ within a test: a repeated one would overwrite the first
    // screen's pointers and share its click count.
    Screen& Add(const std::string& name, Platform::GameObject& canvas) {
        Platform::GameObject& root = scene.Child(name, {270, 480}, &canvas);
        Screen& screen = screens[name];
        screen.view = &root.AddComponent<UIView>(UIViewAnimation::None, 0.0f);
        Platform::GameObject& button = scene.Child(name + "Close", {200, -400}, &root);
        button.AddComponent<UIImage>().SetSize({60, 60});
        screen.close = &button.AddComponent<UIButton>();
        // The name is captured by value because the argument is often a temporary string that is
        // gone by the time of a click.
        screen.close->Clicked().Subscribe([this, name] { ++clicks[name]; });
        root.AddComponent<UIBackKey>(screen.close);
        return screen;
    }

    UIBackNavigation& Navigation() { return scene.engine.Service<UIBackNavigation>(); }
    void PressEscape(SDL_Keycode key = SDLK_ESCAPE) {
        // The injected key is handled during a frame, so one runs before returning and callers can
        // check the counts straight away.
        scene.engine.Service<Platform::Keyboard>().InjectPress(key);
        scene.Frames(1);
    }

    UITestScene scene;
    Platform::GameObject& upper = scene.engine.CreateGameObject("UpperCanvas");
    std::map<std::string, Screen> screens;
    std::map<std::string, int> clicks;
    Platform::Subscription unclaimed;
};

TEST_F(UIBackNavigationTest, ThePressGoesToTheTopmostScreenOnShowThenToTheOneUnderIt) {
    Add("Store", scene.canvasObject);
    Add("Settings", scene.canvasObject);  // drawn after the store: on top of it
    Add("Consent", upper);
    // Consent sits on the higher canvas and would take the first press, so it is hidden until its
    // turn.
    screens["Consent"].view->Hide(false);
    scene.Frames(1);

    PressEscape();
    EXPECT_EQ(clicks["Settings"], 1);
    screens["Settings"].view->Hide(false);
    PressEscape(SDLK_AC_BACK);
    EXPECT_EQ(clicks["Store"], 1);

    // A higher canvas wins over a screen drawn later on a lower one.
    screens["Settings"].view->Show(false);
    screens["Consent"].view->Show(false);
    PressEscape();
    EXPECT_EQ(clicks["Consent"], 1);
    // Still 1 from the first press: Settings is on show again, but Consent took this one.
    EXPECT_EQ(clicks["Settings"], 1);
    EXPECT_EQ(clicks["unclaimed"], 0);
}

TEST_F(UIBackNavigationTest, AScreenWhoseButtonCannotBePressedSwallowsThePress) {
    Add("Win", scene.canvasObject);
    Screen& advert = Add("Advert", upper);
    scene.Frames(1);
    const struct {
        const char* state;
        void (*lock)(UIButton&);
    } locks[] = {{"hidden", [](UIButton& b) { b.GetGameObject().SetActive(false); }},
                 {"waiting", [](UIButton& b) { b.SetWaiting(true); }},
                 {"not interactable", [](UIButton& b) { b.SetInteractable(false); }}};
    for (const auto& lock : locks) {
        SCOPED_TRACE(lock.state);
        lock.lock(*advert.close);
        // True means the press was claimed, even though no click came of it.
        EXPECT_TRUE(Navigation().Press());
        EXPECT_EQ(clicks["Win"], 0) << "the screen under the advert was left";
        EXPECT_EQ(clicks["Advert"], 0);
        // All three locks are undone each round, so the next state is tested alone and the final
        // press finds a working button.
        advert.close->GetGameObject().SetActive(true);
        advert.close->SetWaiting(false);
        advert.close->SetInteractable(true);
    }
    EXPECT_TRUE(Navigation().Press());
    EXPECT_EQ(clicks["Advert"], 1);
}

TEST_F(UIBackNavigationTest, WithNoScreenOnShowThePressIsUnclaimed) {
    Add("Pause", scene.canvasObject);
    screens["Pause"].view->Hide(false);
    PressEscape();
    EXPECT_EQ(clicks["unclaimed"], 1);
    EXPECT_EQ(clicks["Pause"], 0);
    screens["Pause"].view->Show(false);
    PressEscape();
    EXPECT_EQ(clicks["Pause"], 1);
    EXPECT_EQ(clicks["unclaimed"], 1);
}

}  // namespace
