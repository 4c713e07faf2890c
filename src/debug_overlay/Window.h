#pragma once
// The overlay's screens and their state: one main bar for each screen edge and
// the full view. The window is in one of three modes (Hided: the bar out to its
// tab; Minimal: the bar in; Full: the full view) on one of four edges, and both
// are kept in the preferences store across restarts. SavedScreenMode is the last
// mode other than Full, the one closing the full view returns to.
#include <array>
#include <memory>
#include <string>

#include "debug_overlay/DebugToolBehaviour.h"
#include "debug_overlay/FullView.h"
#include "debug_overlay/MainView.h"

namespace Platform {
class Preferences;
}

namespace Tessel::DebugTool {

class Window : public DebugToolBehaviour {
public:
    enum class ScreenMode { Hided = 0, Minimal = 1, Full = 2 };
    enum class ScreenPlacing { Up = 0, Down = 1, Left = 2, Right = 3 };

    static constexpr const char* LAST_SCREEN_MODE_KEY = "LastScreenMode";
    static constexpr const char* LAST_SCREEN_PLACE_KEY = "LastScreenPlace";
    // The full view's tabs.
    static constexpr const char* WIDGETS_PANEL = "Widgets";
    static constexpr const char* SETTINGS_PANEL = "Settings";
    static constexpr const char* LOG_PANEL = "Log";
    // Bar sizes in points until the drawing measures them: a horizontal bar holds
    // two rows of widgets, a vertical one a column.
    static constexpr glm::vec2 HORIZONTAL_BAR_SIZE{540.0f, 92.0f};
    static constexpr glm::vec2 VERTICAL_BAR_SIZE{150.0f, 960.0f};

    Window();

    void Inject(Platform::Container& container) override;
    void SetPreferences(Platform::Preferences* preferences) { _preferences = preferences; }
    void SetDefaults(ScreenPlacing placing, ScreenMode mode);

    // Hides every view, then restores the stored edge and mode.
    void Initialize();
    // Makes that edge's bar the current one and stores the edge; the next mode
    // switch shows it.
    void SwitchPlacing(ScreenPlacing placing);
    void SwitchMode(ScreenMode mode);
    // Minimal to Hided only.
    void SwitchModeUp();
    // Hided to Minimal only.
    void SwitchModeDown();
    // The default edge and mode.
    void RestoreView();
    // In Full, back to SavedScreenMode.
    void CloseFullScreen();

    ScreenMode CurrentScreenMode() const { return _currentScreenMode; }
    ScreenPlacing CurrentScreenPlacing() const { return _currentScreenPlacing; }
    ScreenMode SavedScreenMode() const { return _savedScreenMode; }

    MainView& GetMainView() const { return *_mainView; }
    MainView& MainViewAt(ScreenPlacing placing) const {
        return *_mainViews[static_cast<std::size_t>(placing)];
    }
    FullView& GetFullView() const { return *_fullView; }

    static const char* ToString(ScreenMode mode);
    static const char* ToString(ScreenPlacing placing);

    // Advances the views' animations (real time).
    void Tick(double realTime);

protected:
    void Update() override;

private:
    template <class Enum>
    Enum ReadStored(const char* key, Enum fallback, int count) const;
    void HideOtherBars();

    Platform::Preferences* _preferences = nullptr;
    std::unique_ptr<FullView> _fullView;
    std::array<std::unique_ptr<MainView>, 4> _mainViews;
    MainView* _mainView = nullptr;
    ScreenPlacing _placingByDefault = ScreenPlacing::Up;
    ScreenMode _screenModeByDefault = ScreenMode::Minimal;
    ScreenMode _currentScreenMode = ScreenMode::Hided;
    ScreenPlacing _currentScreenPlacing = ScreenPlacing::Up;
    ScreenMode _savedScreenMode = ScreenMode::Minimal;
};

}  // namespace Tessel::DebugTool
