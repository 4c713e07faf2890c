/*
 * Checks the debug window's three modes: a bar shown in, a bar slid out through its edge, and the
 * full view. It also covers the edge the bar sits on. Input comes as taps and holds on the tab, as
 * swipes, or as direct calls; each changes the mode at once, while the bar's slide follows over
 * later ticks. Mode and edge are kept in the preferences, so the table tests also restart the
 * window and expect both back. Time is advanced by hand, and the window has to be ticked before a
 * slide shows any progress.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debug_overlay/DragHandler.h"
#include "debug_overlay/SwitchScreenModeButton.h"
#include "debug_overlay/Window.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/TempPrefsDir.h"

using namespace Tessel::DebugTool;
using Mode = Window::ScreenMode;
using Place = Window::ScreenPlacing;

namespace {

// A window on its own object with a store in a scratch folder; Restart() plays
// closing and opening the game on the same store.
class WindowRig {
public:
    explicit WindowRig(const std::filesystem::path& folder) : _folder(folder) { Start(); }

    // The window needs its preferences before Initialize, which reads the stored mode and edge.
    // The final Settle ends any slide this starts.
    void Start() {
        _engine = std::make_unique<Platform::Engine>();
        _preferences = std::make_unique<Platform::Preferences>(_folder);
        _window = &_engine->CreateGameObject("DebugTool").AddComponent<Window>();
        _window->SetPreferences(_preferences.get());
        _window->Initialize();
        Settle();
    }
    // Saving comes first because the new store reads the same folder. The window belongs to the
    // engine and holds a plain pointer to the store, so the engine is dropped before the
    // preferences.
    void Restart() {
        _preferences->Save();
        _window = nullptr;
        _engine.reset();
        _preferences.reset();
        Start();
    }
    // Lets every slide finish.
    void Settle() { Advance(1.0); }
    // Ticks only the window, not the engine, and passes the total time and not the step.
    void Advance(double seconds) {
        _now += seconds;
        _window->Tick(_now);
    }

    Window& Get() { return *_window; }
    Platform::Preferences& Prefs() { return *_preferences; }
    double Now() const { return _now; }

private:
    std::filesystem::path _folder;
    std::unique_ptr<Platform::Engine> _engine;
    std::unique_ptr<Platform::Preferences> _preferences;
    Window* _window = nullptr;
    // Not reset by Restart, so the window's time never runs backwards.
    double _now = 0.0;
};

enum class Action { ShortPress, LongPress, Close, ModeUp, ModeDown, PlaceLeft, Restore, Undefined, Full };

struct ModeCase {
    const char* name;
    // An empty value leaves the key out of the store, as on a first start. Stored 0 is the bar
    // slid out and 2 the full view; for the edge, 0 is up, 2 left and 3 right.
    std::optional<int> storedMode;
    std::optional<int> storedPlace;
    std::vector<Action> actions;
    Mode mode;
    // The mode that closing the full view returns to. It differs from the current mode only while
    // the full view is open.
    Mode saved;
    Place place;
    bool barShown;  // the current edge's bar is active (and fully in for Minimal, out for Hided)
    bool fullShown;
    const char* logged = nullptr;  // a line the case must log
};

void Apply(WindowRig& rig, Action action) {
    Window& window = rig.Get();
    // A new tab for each action, so no press carries over into the next one.
    SwitchScreenModeButton tab(window);
    switch (action) {
        case Action::ShortPress:
        case Action::LongPress:
            tab.Press(rig.Now());
            // 0.6 s is long enough for Hold to open the full view, 0.3 s is not. After a long
            // press Release must not toggle the bar as well.
            rig.Advance(action == Action::LongPress ? 0.6 : 0.3);
            tab.Hold(rig.Now());
            tab.Release();
            break;
        case Action::Close:
            window.CloseFullScreen();
            break;
        case Action::ModeUp:
            window.SwitchModeUp();
            break;
        case Action::ModeDown:
            window.SwitchModeDown();
            break;
        case Action::PlaceLeft:
            window.SwitchPlacing(Place::Left);
            break;
        case Action::Restore:
            window.RestoreView();
            break;
        case Action::Undefined:
            // 7 is no defined mode; the window has to log it and keep its state.
            window.SwitchMode(static_cast<Mode>(7));
            break;
        case Action::Full:
            window.SwitchMode(Mode::Full);
            break;
    }
    // Ends the slide, so the hidden share is read at 0 or 1 and not somewhere between.
    rig.Settle();
}

class WindowModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WindowModes, EndsInTheModeAndKeepsItAcrossARestart) {
    const ModeCase& c = GetParam();
    TempPrefsDir folder;
    {
        // The seeding store lives in its own block and is gone before the rig opens another on the
        // same folder.
        Platform::Preferences seed(folder.Path());
        if (c.storedMode) seed.SetInt(Window::LAST_SCREEN_MODE_KEY, *c.storedMode);
        if (c.storedPlace) seed.SetInt(Window::LAST_SCREEN_PLACE_KEY, *c.storedPlace);
    }
    // Capturing starts before the rig, because bad stored values are logged while the window
    // starts up.
    Platform::LogCapture log;
    WindowRig rig(folder.Path());
    for (Action action : c.actions) Apply(rig, action);

    Window& window = rig.Get();
    EXPECT_EQ(window.CurrentScreenMode(), c.mode);
    EXPECT_EQ(window.SavedScreenMode(), c.saved);
    EXPECT_EQ(window.CurrentScreenPlacing(), c.place);
    EXPECT_EQ(window.GetFullView().IsActive(), c.fullShown);
    // All four edges are checked, so a bar left behind on a former edge would be noticed.
    for (Place place : {Place::Up, Place::Down, Place::Left, Place::Right}) {
        const bool current = place == c.place;
        EXPECT_EQ(window.MainViewAt(place).IsActive(), current && c.barShown) << Window::ToString(place);
    }
    if (c.barShown) {
        // A bar that has slid out is still active; only its share tells it from one shown in.
        EXPECT_FLOAT_EQ(window.GetMainView().HiddenShare(), c.mode == Mode::Hided ? 1.0f : 0.0f);
    }
    if (c.logged) {
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
    // The current mode is stored, not the saved one: with the full view open the store holds Full,
    // and a restart opens it again.
    EXPECT_EQ(rig.Prefs().GetInt(Window::LAST_SCREEN_MODE_KEY, -1), static_cast<int>(c.mode));
    EXPECT_EQ(rig.Prefs().GetInt(Window::LAST_SCREEN_PLACE_KEY, -1), static_cast<int>(c.place));

    rig.Restart();
    EXPECT_EQ(rig.Get().CurrentScreenMode(), c.mode);
    EXPECT_EQ(rig.Get().CurrentScreenPlacing(), c.place);
    // From a stored full view, closing goes back to the bar shown in.
    EXPECT_EQ(rig.Get().SavedScreenMode(), c.mode == Mode::Full ? Mode::Minimal : c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, WindowModes,
    ::testing::Values(
        ModeCase{
            "FirstStartShowsTheUpBarIn", {}, {}, {}, Mode::Minimal, Mode::Minimal, Place::Up, true, false},
        ModeCase{"StoredFullOpensTheFullView", 2, 0, {}, Mode::Full, Mode::Minimal, Place::Up, false, true},
        ModeCase{"ClosingAStoredFullReturnsToMinimal",
                 2,
                 0,
                 {Action::Close},
                 Mode::Minimal,
                 Mode::Minimal,
                 Place::Up,
                 true,
                 false},
        ModeCase{"ShortPressSlidesTheBarOut",
                 {},
                 {},
                 {Action::ShortPress},
                 Mode::Hided,
                 Mode::Hided,
                 Place::Up,
                 true,
                 false},
        ModeCase{"SecondShortPressSlidesItBackIn",
                 {},
                 {},
                 {Action::ShortPress, Action::ShortPress},
                 Mode::Minimal,
                 Mode::Minimal,
                 Place::Up,
                 true,
                 false},
        ModeCase{"LongPressOpensFullWithoutAToggle",
                 {},
                 {},
                 {Action::LongPress},
                 Mode::Full,
                 Mode::Minimal,
                 Place::Up,
                 false,
                 true},
        ModeCase{"ClosingFullReturnsToTheBarStateItLeft",
                 0,
                 0,
                 {Action::LongPress, Action::Close},
                 Mode::Hided,
                 Mode::Hided,
                 Place::Up,
                 true,
                 false},
        ModeCase{"EdgeChosenInFullShowsOnClose",
                 {},
                 {},
                 {Action::LongPress, Action::PlaceLeft, Action::Close},
                 Mode::Minimal,
                 Mode::Minimal,
                 Place::Left,
                 true,
                 false},
        ModeCase{"RestoreViewLeavesOnlyTheUpBar",
                 2,
                 2,
                 {Action::Restore},
                 Mode::Minimal,
                 Mode::Minimal,
                 Place::Up,
                 true,
                 false},
        ModeCase{"ModeUpOnlyLeavesMinimal",
                 0,
                 0,
                 {Action::ModeUp},
                 Mode::Hided,
                 Mode::Hided,
                 Place::Up,
                 true,
                 false},
        ModeCase{"ModeDownBringsTheBarIn",
                 0,
                 0,
                 {Action::ModeDown},
                 Mode::Minimal,
                 Mode::Minimal,
                 Place::Up,
                 true,
                 false},
        ModeCase{"ModeDownDoesNotLeaveFull",
                 {},
                 {},
                 {Action::Full, Action::ModeDown},
                 Mode::Full,
                 Mode::Minimal,
                 Place::Up,
                 false,
                 true},
        ModeCase{"UndefinedModeIsReportedAndIgnored",
                 {},
                 3,
                 {Action::Undefined},
                 Mode::Minimal,
                 Mode::Minimal,
                 Place::Right,
                 true,
                 false,
                 "[Window] 7 not defined"},
        ModeCase{"StoredNonsenseFallsBackToTheDefaults",
                 9,
                 -4,
                 {},
                 Mode::Minimal,
                 Mode::Minimal,
                 Place::Up,
                 true,
                 false,
                 "LastScreenMode holds 9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainView, SlidesOutThroughItsEdgeInATenthOfARealSecond) {
    TempPrefsDir folder;
    WindowRig rig(folder.Path());
    MainView& bar = rig.Get().GetMainView();
    // Sets round numbers to reckon with: at a height of 100, half hidden means 50 up.
    bar.SetSize({540.0f, 100.0f});
    EXPECT_EQ(bar.HiddenPosition(), glm::vec2(0.0f, 100.0f));
    rig.Get().SwitchMode(Mode::Hided);
    // Half of the 0.1 s slide has passed, so the share is 0.5.
    rig.Advance(0.05);
    EXPECT_NEAR(bar.HiddenShare(), 0.5f, 1e-4f);
    EXPECT_NEAR(bar.Position().y, 50.0f, 1e-3f);
    // A new slide starts from where the bar is, not from its end.
    rig.Get().SwitchMode(Mode::Minimal);
    // The slide back also takes 0.1 s, although it starts at 0.5: halfway through, the share is
    // 0.25.
    rig.Advance(0.05);
    EXPECT_NEAR(bar.HiddenShare(), 0.25f, 1e-4f);
    rig.Advance(0.05);
    EXPECT_FLOAT_EQ(bar.HiddenShare(), 0.0f);

    // Only the up bar was resized, so these offsets come from the sizes the other bars start with.
    const struct {
        Place place;
        glm::vec2 hidden;
    } edges[] = {
        {Place::Down, {0.0f, -92.0f}}, {Place::Left, {150.0f, 0.0f}}, {Place::Right, {-150.0f, 0.0f}}};
    for (const auto& edge : edges)
        EXPECT_EQ(rig.Get().MainViewAt(edge.place).HiddenPosition(), edge.hidden)
            << Window::ToString(edge.place);
}

struct DragCase {
    const char* name;
    int place;
    Mode start;
    // With y down, a negative y is a swipe up. The same step can mean opposite things: {0, -5}
    // pushes the up bar out but brings the down bar in.
    glm::vec2 step;  // screen pixels, y down
    Mode expected;
};

class DragOnBar : public ::testing::TestWithParam<DragCase> {};

// The window is seeded through the store and given one drag step. A step counts when it is large
// enough and runs mainly across the bar: 0.2 pixels is too little, and {12, -3} goes mostly along
// the bar, so it is left to scrolling.
TEST_P(DragOnBar, SwipesTowardTheEdgeSlideOutAndAwaySlideIn) {
    const DragCase& c = GetParam();
    TempPrefsDir folder;
    {
        Platform::Preferences seed(folder.Path());
        seed.SetInt(Window::LAST_SCREEN_PLACE_KEY, c.place);
        seed.SetInt(Window::LAST_SCREEN_MODE_KEY, static_cast<int>(c.start));
    }
    WindowRig rig(folder.Path());
    DragHandler(rig.Get()).OnDrag(c.step);
    // No time has to pass first, since the mode changes with the drag and only the slide comes
    // later.
    EXPECT_EQ(rig.Get().CurrentScreenMode(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DragOnBar,
    ::testing::Values(DragCase{"UpBarSwipedUp", 0, Mode::Minimal, {0, -5}, Mode::Hided},
                      DragCase{"UpBarSwipedDown", 0, Mode::Hided, {0, 5}, Mode::Minimal},
                      DragCase{"DownBarSwipedDown", 1, Mode::Minimal, {0, 5}, Mode::Hided},
                      DragCase{"DownBarSwipedUp", 1, Mode::Hided, {0, -5}, Mode::Minimal},
                      DragCase{"LeftBarSwipedLeft", 2, Mode::Minimal, {-5, 0}, Mode::Hided},
                      DragCase{"RightBarSwipedRight", 3, Mode::Minimal, {5, 0}, Mode::Hided},
                      DragCase{"RightBarSwipedLeft", 3, Mode::Hided, {-5, 0}, Mode::Minimal},
                      DragCase{"StepUnderTheThreshold", 0, Mode::Minimal, {0, -0.2f}, Mode::Minimal},
                      DragCase{"ScrollingAlongTheBar", 0, Mode::Minimal, {12, -3}, Mode::Minimal},
                      DragCase{"SwipeInFullChangesNothing", 0, Mode::Full, {0, 5}, Mode::Full}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
