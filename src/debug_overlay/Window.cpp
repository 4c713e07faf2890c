/*
 * Keeps four edge bars and the full view in line with one current mode and one current edge, and
 * writes both to the preferences when a store is set. SwitchPlacing only changes which bar
 * _mainView points to; SwitchMode does the showing and hiding. A change of edge therefore becomes
 * visible with the next SwitchMode, which is why Initialize and RestoreView call the two in that
 * order.
 */
#include "debug_overlay/Window.h"

#include <fmt/format.h>

#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/Time.h"

namespace Tessel::DebugTool {

Window::Window()
    : _fullView(
          std::make_unique<FullView>(std::vector<std::string>{WIDGETS_PANEL, SETTINGS_PANEL, LOG_PANEL})) {
    // A horizontal bar leaves through its top or bottom edge, a vertical one
    // through its side; the reversed ones move the other way.
    _mainViews[static_cast<std::size_t>(ScreenPlacing::Up)] =
        std::make_unique<MainView>(*_fullView, OrientationMode::Hor, false, HORIZONTAL_BAR_SIZE);
    _mainViews[static_cast<std::size_t>(ScreenPlacing::Down)] =
        std::make_unique<MainView>(*_fullView, OrientationMode::Hor, true, HORIZONTAL_BAR_SIZE);
    _mainViews[static_cast<std::size_t>(ScreenPlacing::Left)] =
        std::make_unique<MainView>(*_fullView, OrientationMode::Vert, false, VERTICAL_BAR_SIZE);
    _mainViews[static_cast<std::size_t>(ScreenPlacing::Right)] =
        std::make_unique<MainView>(*_fullView, OrientationMode::Vert, true, VERTICAL_BAR_SIZE);
    // The first slot is Up, matching the initial _currentScreenPlacing, so GetMainView has a bar
    // to return even before Initialize.
    _mainView = _mainViews.front().get();
}

void Window::Inject(Platform::Container& container) {
    // A store already given through SetPreferences is kept.
    if (!_preferences) _preferences = container.Resolve<Platform::Preferences>();
}

void Window::SetDefaults(ScreenPlacing placing, ScreenMode mode) {
    _placingByDefault = placing;
    _screenModeByDefault = mode;
}

const char* Window::ToString(ScreenMode mode) {
    switch (mode) {
        case ScreenMode::Hided:
            return "Hided";
        case ScreenMode::Minimal:
            return "Minimal";
        case ScreenMode::Full:
            return "Full";
    }
    return "?";
}

const char* Window::ToString(ScreenPlacing placing) {
    switch (placing) {
        case ScreenPlacing::Up:
            return "Up";
        case ScreenPlacing::Down:
            return "Down";
        case ScreenPlacing::Left:
            return "Left";
        case ScreenPlacing::Right:
            return "Right";
    }
    return "?";
}

// A stored value outside the enumeration (an older build, a hand-edited file)
// falls back to the default instead of leaving the window in no mode at all.
template <class Enum>
Enum Window::ReadStored(const char* key, Enum fallback, int count) const {
    if (!_preferences) return fallback;
    const int value = _preferences->GetInt(key, static_cast<int>(fallback));
    // The enumerators run from 0 without gaps, so the cast is valid below count: with a count of
    // 3, a stored 2 is Full and a 3 falls back.
    if (value >= 0 && value < count) return static_cast<Enum>(value);
    LogWarning(
        fmt::format("{} holds {}, which is no choice; using {}", key, value, static_cast<int>(fallback)));
    return fallback;
}

void Window::Initialize() {
    // Every bar starts hidden, the up one too, so only the current edge shows.
    for (auto& view : _mainViews) view->Hide();
    _fullView->Hide();
    // The counts 3 and 4 must grow with the enumerations, or a newly added last value would be
    // rejected on the next start.
    const ScreenMode mode = ReadStored(LAST_SCREEN_MODE_KEY, _screenModeByDefault, 3);
    const ScreenPlacing placing = ReadStored(LAST_SCREEN_PLACE_KEY, _placingByDefault, 4);
    // SwitchMode does not touch _savedScreenMode when entering Full, so a start in Full has to be
    // given a mode to close into.
    if (mode == ScreenMode::Full) _savedScreenMode = ScreenMode::Minimal;
    SwitchPlacing(placing);
    SwitchMode(mode);
}

void Window::SwitchPlacing(ScreenPlacing placing) {
    const int index = static_cast<int>(placing);
    // The index goes straight into an array of four. A value outside it leaves the current bar,
    // the edge and the stored value as they were.
    if (index < 0 || index >= 4) {
        LogError(fmt::format("{} not defined", index));
        return;
    }
    _mainView = _mainViews[static_cast<std::size_t>(index)].get();
    _currentScreenPlacing = placing;
    if (_preferences) _preferences->SetInt(LAST_SCREEN_PLACE_KEY, index);
}

void Window::HideOtherBars() {
    for (auto& view : _mainViews)
        if (view.get() != _mainView && view->IsActive()) view->Hide();
}

void Window::SwitchMode(ScreenMode mode) {
    switch (mode) {
        // _savedScreenMode stays as it is here, so CloseFullScreen can go back to Minimal or
        // Hided, whichever came last.
        case ScreenMode::Full:
            _mainView->Hide();
            _fullView->ShowFull();
            break;
        case ScreenMode::Minimal:
            _savedScreenMode = ScreenMode::Minimal;
            _mainView->ShowFull();
            _fullView->Hide();
            break;
        // Hided still shows the current bar in its minimal form; the bars of the other edges are
        // the ones hidden completely, by HideOtherBars.
        case ScreenMode::Hided:
            _savedScreenMode = ScreenMode::Hided;
            _mainView->ShowMinimal();
            _fullView->Hide();
            break;
        default:
            LogError(fmt::format("{} not defined", static_cast<int>(mode)));
            // Returning here skips the state and the store, so an unknown mode is not remembered
            // for the next start.
            return;
    }
    // Needed after a change of edge: the cases above touch only the new _mainView, and the
    // previous edge's bar would otherwise stay on screen.
    HideOtherBars();
    _currentScreenMode = mode;
    if (_preferences) _preferences->SetInt(LAST_SCREEN_MODE_KEY, static_cast<int>(mode));
}

void Window::SwitchModeUp() {
    // In Full neither this nor SwitchModeDown does anything; CloseFullScreen is the way out.
    if (_currentScreenMode == ScreenMode::Minimal) SwitchMode(ScreenMode::Hided);
}

void Window::SwitchModeDown() {
    if (_currentScreenMode == ScreenMode::Hided) SwitchMode(ScreenMode::Minimal);
}

void Window::RestoreView() {
    // The edge first: switching the mode is what shows the bar of the edge in force.
    SwitchPlacing(_placingByDefault);
    SwitchMode(_screenModeByDefault);
}

void Window::CloseFullScreen() {
    // The saved mode is only ever set to Minimal or Hided, so this cannot switch to Full again.
    if (_currentScreenMode == ScreenMode::Full) SwitchMode(_savedScreenMode);
}

void Window::Tick(double realTime) {
    _fullView->Tick(realTime);
    for (auto& view : _mainViews) view->Tick(realTime);
}

void Window::Update() { Tick(GetTime().RealtimeSinceStartup()); }

}  // namespace Tessel::DebugTool
