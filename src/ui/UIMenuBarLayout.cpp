/*
 * Assembles the menu's top bar from two corner groups and a central box, and returns the pieces
 * its caller needs. The store and settings buttons are joined to their screens only by the event
 * name given to UIEventButton, so those names must match what the listeners use. The reward box
 * comes ready-made from UIFillboxLayout.
 */
#include "ui/UIMenuBarLayout.h"

#include "platform/GameObject.h"
#include "ui/UIFillboxLayout.h"
#include "ui/UIStoreButton.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIEventButton.h"
#include "ui/toolkit/UIImage.h"

UIMenuBarLayout UIMenuBarLayout::Build(Platform::GameObject& top) {
    using namespace UIWinLoseParts;
    UIMenuBarLayout layout;
    // The store and the settings keep to the corners, the reward box to the middle.
    Platform::GameObject& left = Anchor(AddObject(top, "MenuBarLeft", {-270, 0}), UIAnchorPoint::TopLeft);
    // The anchors start at x = -270 and 270, and each button sits 64 inwards from its own anchor.
    // Being 84 wide, it leaves 64 - 42 = 22 between its edge and the anchor, however far apart the
    // corners are.
    Platform::GameObject& right = Anchor(AddObject(top, "MenuBarRight", {270, 0}), UIAnchorPoint::TopRight);
    Button store = AddButton(left, "StoreButton", {64, BAR_Y}, {84, 84}, BLUE, "", 0, false);
    store.image->SetCornerRadius(24.0f);
    AddImage(*store.object, "StoreButtonIcon", {0, -3}, {50, 50}, "bag");
    UIImage& mark = AddPanel(*store.object, "StoreButtonMark", {32, -32}, {24, 24}, RED, 12);
    // The mark overlaps the button's corner, so it must let touches through or it would swallow
    // taps meant for the store.
    mark.SetRaycastTarget(false);
    store.object->AddComponent<UIEventButton>(OPEN_STORE_EVENT);
    // The component is handed the mark's whole object rather than its image.
    layout.storeMark = &store.object->AddComponent<UIStoreButton>(&mark.GetGameObject());
    layout.storeButton = store.button;

    const UIFillboxLayout::Widget box = UIFillboxLayout::BuildWidget(top, {0, BAR_Y}, true);
    layout.fillbox = box.fillbox;
    layout.fillboxButton = box.button;

    Button settings = AddButton(right, "SettingsButton", {-64, BAR_Y}, {84, 84}, GREY, "", 0, false);
    settings.image->SetCornerRadius(24.0f);
    AddImage(*settings.object, "SettingsButtonIcon", {0, 0}, {50, 50}, "gear");
    settings.object->AddComponent<UIEventButton>(OPEN_SETTINGS_EVENT);
    layout.settingsButton = settings.button;
    return layout;
}
