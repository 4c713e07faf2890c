/*
 * Turns keys and clicks into a few flags and draws the bar that shows them. ActionForKey and
 * ActionAt name an action, Apply records it, and the viewer then collects the effect: FramesDue
 * says how many battle frames to play, TakeRestart and QuitRequested report the rest. Draw and
 * ActionAt both take the button places from Layout, so a click meets what is on the screen as long
 * as both get the same viewport. Sizes are given for a 540 by 960 portrait and scaled by Frame.
 */
#include "app/replay/ReplayControls.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "platform/Renderer.h"
#include "ui/UIWinLoseParts.h"

namespace App {

namespace {

using namespace UIWinLoseParts;

constexpr glm::vec2 REFERENCE{540.0f, 960.0f};
constexpr float BAR_HEIGHT = 150.0f;  // reference pixels
// Draw writes the caption's height and middle as plain 72 and 36, while CoveredEdges reports this
// constant; change them together.
constexpr float CAPTION_HEIGHT = 72.0f;
constexpr float BUTTON_HEIGHT = 64.0f;
constexpr float BUTTON_GAP = 12.0f;
constexpr float PLAY_WIDTH = 96.0f;
constexpr float STEP_WIDTH = 96.0f;
constexpr float SPEED_WIDTH = 76.0f;
constexpr int LAYER = 10'000;  // over the world and any interface
constexpr glm::vec4 SCRIM{0.04f, 0.05f, 0.08f, 0.82f};
constexpr glm::vec4 TRACK{1.0f, 1.0f, 1.0f, 0.16f};
constexpr glm::vec4 RED{0.92f, 0.33f, 0.3f, 1.0f};
constexpr glm::vec4 DIM{0.78f, 0.8f, 0.86f, 1.0f};

// Within the layer, 0 is for the dark backgrounds, 1 for texts and the track, 2 for fills, 3 for
// outlines and the knob, 4 for the symbols on buttons.
Platform::DrawOrder Order(int order) { return {LAYER, order, Platform::DrawSpace::Screen}; }

// Reference pixels to drawable pixels: the reference portrait fitted and centred.
struct Frame {
    float scale;
    glm::vec2 origin;
    glm::vec2 size;

    // The smaller ratio wins, so the whole width of the bar fits. A drawable of 1920 by 1080 gives
    // min(3.556, 1.125) = 1.125; the reference is then 607.5 pixels wide and starts at x = 656.25.
    // The vertical origin stays 0, because the caption hangs from the top edge and the bar is
    // measured from the bottom edge, whatever height lies between them.
    explicit Frame(glm::ivec2 viewport) {
        size = glm::vec2(viewport);
        scale = std::min(size.x / REFERENCE.x, size.y / REFERENCE.y);
        origin = glm::vec2((size.x - REFERENCE.x * scale) * 0.5f, 0.0f);
    }
    float Bottom(float fromBottom) const { return size.y - fromBottom * scale; }
    float X(float x) const { return origin.x + x * scale; }
};

// 2178 frames at 1/60 s give "36.3 s".
std::string Seconds(int frames, float step) {
    return fmt::format("{:.1f} s", static_cast<float>(frames) * step);
}

}  // namespace

ReplayControls::ReplayControls(float step) : _clock(step, 0.25) {}

// Anything but 2 and 4 becomes 1, so a speed of 3 plays at 1x and no value leaves the buttons
// without a chosen one.
void ReplayControls::SetSpeed(int speed) { _speed = speed == 2 || speed == 4 ? speed : 1; }

void ReplayControls::SetPaused(bool paused) {
    _paused = paused;
    // FramesDue does not advance the clock during a pause, so it starts afresh when play resumes.
    if (!paused) _clock.Reset();
}

void ReplayControls::Apply(Action action) {
    switch (action) {
        case Action::TogglePause:
            SetPaused(!_paused);
            return;
        case Action::Step:
            // Stepping holds the battle still between the frames asked for.
            _paused = true;
            // Counted rather than flagged: three presses before the next display frame play three
            // frames.
            ++_stepsAsked;
            return;
        case Action::Speed1:
            SetSpeed(1);
            return;
        case Action::Speed2:
            SetSpeed(2);
            return;
        case Action::Speed4:
            SetSpeed(4);
            return;
        case Action::Restart:
            // Leaves the pause as it is; the viewer sees the request through TakeRestart.
            _restart = true;
            return;
        case Action::Quit:
            _quit = true;
            return;
    }
}

// Reading clears the flag, so one request restarts the battle once.
bool ReplayControls::TakeRestart() { return std::exchange(_restart, false); }

void ReplayControls::Apply(Action action, bool finished) {
    // At the end the play button starts the recording again.
    if (finished && action == Action::TogglePause) action = Action::Restart;
    // Comes after the change above, so the play button at the end lifts the pause as well. A
    // restart midway does not pass here and stays paused if it was.
    if (finished && action == Action::Restart) _paused = false;
    Apply(action);
}

int ReplayControls::FramesDue(double realSeconds) {
    if (_quit) return 0;
    // A frame asked for while paused is played, however long ago it was asked.
    if (_paused) return std::exchange(_stepsAsked, 0);
    // Drops steps left over when play was pressed right after a step, before this was called;
    // otherwise they would come out at the next pause.
    _stepsAsked = 0;
    return _clock.Advance(realSeconds, _speed);
}

std::optional<ReplayControls::Action> ReplayControls::ActionForKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE:
        case SDLK_p:
            return Action::TogglePause;
        case SDLK_RIGHT:
        case SDLK_PERIOD:
            return Action::Step;
        case SDLK_1:
            return Action::Speed1;
        case SDLK_2:
            return Action::Speed2;
        case SDLK_4:
            return Action::Speed4;
        case SDLK_r:
            return Action::Restart;
        case SDLK_ESCAPE:
        case SDLK_q:
            return Action::Quit;
        default:
            return std::nullopt;
    }
}

// The widths add up to 96 + 96 + 3 * 76 = 420, with four gaps 468, so the row starts at (540 -
// 468) / 2 = 36 and ends at 504 in reference pixels. The middle lies 20 + 32 = 52 above the bottom
// edge. The two arrays go together by index, and the count 5 and the four gaps have to follow if a
// button is added.
std::vector<ReplayControls::Button> ReplayControls::Layout(glm::ivec2 viewport) const {
    const Frame frame(viewport);
    const float widths[] = {PLAY_WIDTH, STEP_WIDTH, SPEED_WIDTH, SPEED_WIDTH, SPEED_WIDTH};
    const Action actions[] = {Action::TogglePause, Action::Step, Action::Speed1, Action::Speed2,
                              Action::Speed4};
    float total = BUTTON_GAP * 4;
    for (float width : widths) total += width;
    std::vector<Button> buttons;
    float x = (REFERENCE.x - total) * 0.5f;
    const float y = frame.Bottom(20.0f + BUTTON_HEIGHT * 0.5f);
    for (int i = 0; i < 5; ++i) {
        buttons.push_back({actions[i],
                           {frame.X(x + widths[i] * 0.5f), y},
                           glm::vec2(widths[i], BUTTON_HEIGHT) * frame.scale});
        x += widths[i] + BUTTON_GAP;
    }
    return buttons;
}

// Edges count as inside. At 540 by 960 the play button has its middle at (84, 908) and half its
// size is (48, 32): x = 132 still hits it, x = 138 lies in the gap and gives nothing.
std::optional<ReplayControls::Action> ReplayControls::ActionAt(glm::vec2 point, glm::ivec2 viewport) const {
    for (const Button& button : Layout(viewport))
        if (glm::all(glm::lessThanEqual(glm::abs(point - button.center), button.size * 0.5f)))
            return button.action;
    return std::nullopt;
}

void ReplayControls::DrawButton(Platform::Renderer& renderer, const Button& button, float scale,
                                bool finished) const {
    const bool chosen = (button.action == Action::Speed1 && _speed == 1) ||
                        (button.action == Action::Speed2 && _speed == 2) ||
                        (button.action == Action::Speed4 && _speed == 4);
    // The chosen speed comes first, then play in green; the symbol takes the panel colour on gold
    // to stay readable.
    const glm::vec4 fill = chosen ? GOLD : button.action == Action::TogglePause ? GREEN : PANEL;
    const glm::vec4 ink = chosen ? PANEL : WHITE;
    renderer.DrawRect(button.center, button.size, fill, 14.0f * scale, 0.0f, 0.0f, Order(2));
    if (!chosen)
        renderer.DrawRect(button.center, button.size, TRACK, 14.0f * scale, 2.0f * scale, 0.0f, Order(3));
    const glm::vec2 c = button.center;
    const float u = scale;
    switch (button.action) {
        case Action::TogglePause:
            // At the end the triangle is shown even when not paused, because a press then starts
            // the recording again.
            if (_paused || finished) {
                renderer.DrawText("\u25B6", c, 34.0f * u, ink, Platform::TextAlign::Center, true, Order(4));
            } else {
                // Two bars 10 wide, each 9 from the middle, leave a gap of 8 between them.
                renderer.DrawRect(c - glm::vec2(9.0f * u, 0), glm::vec2(10.0f, 30.0f) * u, ink, 2.0f * u, 0,
                                  0, Order(4));
                renderer.DrawRect(c + glm::vec2(9.0f * u, 0), glm::vec2(10.0f, 30.0f) * u, ink, 2.0f * u, 0,
                                  0, Order(4));
            }
            return;
        case Action::Step:
            renderer.DrawText("\u25B6", c - glm::vec2(6.0f * u, 0), 28.0f * u, ink,
                              Platform::TextAlign::Center, true, Order(4));
            renderer.DrawRect(c + glm::vec2(14.0f * u, 0), glm::vec2(6.0f, 26.0f) * u, ink, 1.5f * u, 0, 0,
                              Order(4));
            return;
        case Action::Speed1:
        case Action::Speed2:
        case Action::Speed4: {
            const int speed = button.action == Action::Speed1 ? 1 : button.action == Action::Speed2 ? 2 : 4;
            renderer.DrawText(fmt::format("{}x", speed), c, 28.0f * u, ink, Platform::TextAlign::Center, true,
                              Order(4));
            return;
        }
        // Restart and Quit have keys but no button in Layout.
        default:
            return;
    }
}

// x is the height covered at the top, y the one at the bottom: (144, 300) for 1080 by 1920.
glm::vec2 ReplayControls::CoveredEdges(glm::ivec2 viewport) {
    const Frame frame(viewport);
    return glm::vec2(CAPTION_HEIGHT, BAR_HEIGHT) * frame.scale;
}

void ReplayControls::Draw(Platform::Renderer& renderer, glm::ivec2 viewport, const Status& status) const {
    const Frame frame(viewport);
    const float u = frame.scale;

    // The caption at the top: what is playing, and how.
    renderer.DrawRect({frame.size.x * 0.5f, 36.0f * u}, {frame.size.x, 72.0f * u}, SCRIM, 0.0f, 0.0f, 0.0f,
                      Order(0));
    renderer.DrawText("REPLAY", {frame.X(70.0f), 36.0f * u}, 24.0f * u, GOLD, Platform::TextAlign::Center,
                      true, Order(1));
    renderer.DrawText(status.title, {frame.X(270.0f), 36.0f * u}, 24.0f * u, WHITE,
                      Platform::TextAlign::Center, false, Order(1));
    // The end goes before the pause, so a battle that ends while stepping says END.
    const std::string mode = status.finished ? "END" : _paused ? "PAUSED" : fmt::format("{}x", _speed);
    renderer.DrawText(mode, {frame.X(480.0f), 36.0f * u}, 24.0f * u, _paused ? GOLD : DIM,
                      Platform::TextAlign::Center, true, Order(1));

    // The bar at the bottom: progress, times, buttons.
    renderer.DrawRect({frame.size.x * 0.5f, frame.Bottom(BAR_HEIGHT * 0.5f)}, {frame.size.x, BAR_HEIGHT * u},
                      SCRIM, 0.0f, 0.0f, 0.0f, Order(0));
    const float left = frame.X(40.0f), right = frame.X(REFERENCE.x - 40.0f),
                trackY = frame.Bottom(BAR_HEIGHT - 26.0f);
    // An end frame of 0 would divide by zero. The cast keeps the fraction: frame 300 of 1200 gives
    // 0.25, where whole numbers would give 0. Frames past the end stay at 1.
    const float share = status.endFrame > 0
                            ? std::clamp(static_cast<float>(status.frame) / status.endFrame, 0.0f, 1.0f)
                            : 0.0f;
    renderer.DrawRect({(left + right) * 0.5f, trackY}, {right - left, 8.0f * u}, TRACK, 4.0f * u, 0, 0,
                      Order(1));
    // DrawRect takes the middle, so the filled part is placed at half its own length. At scale 1
    // the track runs from 40 to 500; a share of 0.25 fills 115 pixels around x = 97.5, and the
    // knob sits at 155.
    if (share > 0)
        renderer.DrawRect({left + (right - left) * share * 0.5f, trackY}, {(right - left) * share, 8.0f * u},
                          GOLD, 4.0f * u, 0, 0, Order(2));
    renderer.DrawCircle({left + (right - left) * share, trackY}, 9.0f * u, WHITE, Order(3));
    const float timesY = frame.Bottom(BAR_HEIGHT - 52.0f);
    renderer.DrawText(Seconds(status.frame, status.step), {left, timesY}, 20.0f * u, DIM,
                      Platform::TextAlign::Left, false, Order(1));
    renderer.DrawText(Seconds(status.endFrame, status.step), {right, timesY}, 20.0f * u, DIM,
                      Platform::TextAlign::Right, false, Order(1));
    renderer.DrawText(fmt::format("frame {} / {}", status.frame, status.endFrame),
                      {frame.X(REFERENCE.x * 0.5f), timesY}, 20.0f * u, DIM, Platform::TextAlign::Center,
                      false, Order(1));
    for (const Button& button : Layout(viewport)) DrawButton(renderer, button, u, status.finished);

    // The verdict once the recording has played out, under the caption.
    if (status.finished || !status.detail.empty()) {
        // 104 has room for three lines, 48 for the detail alone. In reference pixels the card
        // begins at 82, below the caption; with the verdict the lines lie at 106, 138 and 166, and
        // the card ends at 186.
        const float height = status.finished ? 104.0f : 48.0f;
        const float y = (CAPTION_HEIGHT + 10.0f + height * 0.5f) * u;
        const glm::vec2 card{frame.size.x - 40.0f * u, height * u};
        renderer.DrawRect({frame.size.x * 0.5f, y}, card, SCRIM, 16.0f * u, 0, 0, Order(0));
        float line = y - card.y * 0.5f + 24.0f * u;
        if (status.finished) {
            renderer.DrawText(status.outcome, {frame.size.x * 0.5f, line}, 26.0f * u, WHITE,
                              Platform::TextAlign::Center, true, Order(1));
            line += 32.0f * u;
            renderer.DrawText(status.matches ? "The end state matches the recording"
                                             : "The end state differs from the recording",
                              {frame.size.x * 0.5f, line}, 22.0f * u, status.matches ? GREEN : RED,
                              Platform::TextAlign::Center, true, Order(1));
            line += 28.0f * u;
        }
        if (!status.detail.empty())
            renderer.DrawText(status.detail, {frame.size.x * 0.5f, line}, 16.0f * u, DIM,
                              Platform::TextAlign::Center, false, Order(1));
    }
}

}  // namespace App
