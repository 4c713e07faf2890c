/*
 * Drives the debug overlay through real frames and judges it by the renderer's draw list, by pixel
 * counts in saved screenshots and by what taps bring about. The fixture runs a bare engine with
 * one annotated component, the battle test installs the overlay in the shipped game, and the last
 * test runs the whole app twice and compares its pictures. Input is injected first and shows its
 * effect in the frames run after it. A screenshot has to be taken after the frames it is meant to
 * show.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "app/PngPixels.h"
#include "app/ShippedGameTest.h"
#include "debug_overlay/DebugOverlayHook.h"
#include "debug_overlay/DebugToolAttribute.h"
#include "debug_overlay/imgui/DebugOverlay.h"
#include "flow/EventUIDispatcher.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HeadlessRenderer.h"
#include "platform/Keyboard.h"
#include "platform/Reflection.h"
#include "platform/Renderer.h"
#include "platform/Touch.h"
#include "progression/TempPrefsDir.h"

using namespace Tessel::DebugTool;

namespace {

constexpr float STEP = 1.0f / 60.0f;
// The overlay's look: the mode tab and the buttons of its bar.
constexpr std::uint32_t TAB_BLUE = 0x409CFF;
constexpr std::uint32_t BUTTON_BLUE = 0x2E3D5C;
// The first pinned widget's cell on the up bar.
const glm::vec2 FIRST_CELL{100.0f, 28.0f};

class Pinger : public Platform::Component {
public:
    int pings = 0;
    void Ping() { ++pings; }
    void RegisterMembers(Platform::MemberRegistry& members) override {
        // The attribute is what turns the method into an overlay button; without it the tap in the
        // test below would have nothing to press.
        members.Method("Ping", *this, &Pinger::Ping).With(DTButton());
    }
};

// A mesh in the current draw list is taken as the sign that the overlay drew, which works because
// the bare scene of the fixture draws no mesh of its own.
bool HasMesh(Platform::Renderer& renderer) {
    const auto& list = renderer.DrawList();
    return std::any_of(list.begin(), list.end(),
                       [](const auto& c) { return c.kind == Platform::DrawKind::Mesh; });
}

PngPixels Shot(Platform::HeadlessRenderer& renderer, const std::filesystem::path& folder, const char* name) {
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. After a failed
    // save the load below is still attempted.
    EXPECT_TRUE(renderer.SaveScreenshot(folder / name, error)) << error;
    return PngPixels(folder / name);
}

// A bare engine with a store of its own, one annotated component and the overlay.
class DebugOverlayTest : public ::testing::Test {
protected:
    DebugOverlayTest() : _preferences(_folder.Path()) {
        _engine.GetContainer().Bind(_preferences);
        _pinger = &_engine.CreateGameObject("Pinger").AddComponent<Pinger>();
        InstallOverlay(_engine, nullptr);
    }
    void Frame() {
        Platform::Renderer& renderer = Renderer();
        renderer.BeginFrame();
        // The tick sits between BeginFrame and EndFrame so that what it draws belongs to this
        // frame.
        _engine.Tick(STEP);
        renderer.EndFrame();
    }
    Platform::HeadlessRenderer& Renderer() {
        // The cast is unchecked and holds only while the renderer service wraps a headless
        // renderer, which SaveScreenshot needs.
        return static_cast<Platform::HeadlessRenderer&>(_engine.Service<Platform::RendererService>().Get());
    }
    // Works as a toggle: the same press opens a closed overlay and closes an open one.
    void PressF1() {
        _engine.Service<Platform::Keyboard>().InjectPress(SDLK_F1);
        Frame();
        Frame();
    }

    // The order of these members matters. The folder is built before the store that takes its
    // path, and destruction runs backwards, so the engine goes before the preferences bound into
    // its container and the folder goes last.
    TempPrefsDir _folder;
    Platform::Preferences _preferences;
    Platform::Engine _engine;
    Pinger* _pinger = nullptr;
};

TEST_F(DebugOverlayTest, ClosedItDrawsNothingOpenItsBarTakesTheFingerThatPressesIt) {
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(HasMesh(Renderer()));
    const PngPixels closed = Shot(Renderer(), _folder.Path(), "closed.png");

    PressF1();
    ASSERT_TRUE(_engine.Service<DebugOverlay>().IsOpen());
    for (int i = 0; i < 10; ++i) Frame();  // the bar slides in
    EXPECT_TRUE(HasMesh(Renderer()));
    const PngPixels open = Shot(Renderer(), _folder.Path(), "open.png");
    ASSERT_EQ(open.width, 540);
    ASSERT_EQ(open.height, 960);
    EXPECT_EQ(closed.Count(TAB_BLUE, 12), 0);
    EXPECT_GT(open.Count(TAB_BLUE, 12), 1500) << "the mode tab";
    // Counted as a difference because the scene itself may hold pixels near this colour, while the
    // tab colour must be wholly absent from the closed picture.
    EXPECT_GT(open.Count(BUTTON_BLUE, 12) - closed.Count(BUTTON_BLUE, 12), 4000) << "the bar's buttons";

    Platform::Touch& touch = _engine.Service<Platform::Touch>();
    touch.InjectDown(1, FIRST_CELL);
    touch.InjectDown(2, {270.0f, 700.0f});  // a second finger on the game
    Frame();
    ASSERT_EQ(touch.Fingers().size(), 2u);
    // Capture is decided for each finger: the one on the bar is taken, the one further down stays
    // with the game.
    EXPECT_TRUE(touch.Fingers()[0].IsCaptured);
    EXPECT_TRUE(touch.Fingers()[0].IsOverGui);
    EXPECT_FALSE(touch.Fingers()[1].IsCaptured);
    touch.InjectUp(1, FIRST_CELL);
    touch.InjectUp(2, {270.0f, 700.0f});
    Frame();
    Frame();
    // Press and release hit the same cell and the count is read after both, so one tap must give
    // exactly one call however many frames it spans.
    EXPECT_EQ(_pinger->pings, 1);

    PressF1();
    EXPECT_FALSE(_engine.Service<DebugOverlay>().IsOpen());
    EXPECT_FALSE(HasMesh(Renderer()));
    // A closed overlay has to give up the cell as well, or taps there would be kept from the game.
    EXPECT_FALSE(_engine.Service<DebugOverlay>().Captures(FIRST_CELL));
}

class OverlayOverBattleTest : public ShippedGame::ShippedGameTest {};

TEST_F(OverlayOverBattleTest, ItsWinButtonEndsTheBattleAndTheGameNeverSeesTheTap) {
    InstallOverlay(*_engine, nullptr, {true});
    ASSERT_TRUE(StartBattle());
    int wins = 0;
    // Counting the event shows that the button works through the dispatcher, apart from the
    // controller state checked at the end.
    Resolve<EventUIDispatcher>()->AddHandler("Win", [&] { ++wins; });
    Run(1.0f);
    Tap(FIRST_CELL);  // "Win" is the first member the scan found
    EXPECT_EQ(wins, 1);
    EXPECT_FALSE(Resolve<GameplayController>()->IsBattleRunning());
}

TEST(OverlayScreenshot, TheOverlayFlagShowsItHeadless) {
    TempPrefsDir folder;
    App::GameOptions options;
    options.frames = 40;
    options.level = 1;
    // Level, seed and frame count are fixed so that the two runs are comparable; only the overlay
    // flag and the output path change between them.
    options.seeded = true;
    options.seed = 5;
    options.screenshot = (folder.Path() / "plain.png").string();
    ASSERT_EQ(App::RunGame(options), 0);
    options.overlay = true;
    options.screenshot = (folder.Path() / "overlay.png").string();
    ASSERT_EQ(App::RunGame(options), 0);
    const PngPixels plain(folder.Path() / "plain.png");
    const PngPixels overlay(folder.Path() / "overlay.png");
    ASSERT_EQ(overlay.width, plain.width);
    ASSERT_EQ(overlay.height, plain.height);
    EXPECT_EQ(plain.Count(TAB_BLUE, 12), 0);
    EXPECT_GT(overlay.Count(TAB_BLUE, 12), 1500);
}

}  // namespace
