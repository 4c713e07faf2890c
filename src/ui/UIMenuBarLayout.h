#pragma once
// Lays out the menu's top bar: the store button (marked while an owned skin waits
// for an advert), the reward box's progress (it opens the box), and the settings
// button. Each button raises the UI event that opens its screen.
namespace Platform {
class GameObject;
}
class UIButton;
class UIFillbox;
class UIStoreButton;

struct UIMenuBarLayout {
    static constexpr const char* OPEN_STORE_EVENT = "OpenStore";
    static constexpr const char* OPEN_SETTINGS_EVENT = "OpenSettings";
    // From the top of the screen to the middle of the bar, in reference pixels.
    static constexpr float BAR_Y = 58.0f;

    UIButton* storeButton = nullptr;
    UIStoreButton* storeMark = nullptr;
    UIButton* settingsButton = nullptr;
    UIButton* fillboxButton = nullptr;
    UIFillbox* fillbox = nullptr;

    // `top` is an object on the top edge of the screen, centred across it.
    static UIMenuBarLayout Build(Platform::GameObject& top);
};
