/*
 * Builds the object tree of one skin tile in code and hands its pieces to a UIStoreElement. All
 * three picture groups are made on every tile, since the component shows or hides them once it
 * knows the skin.
 */
#include "ui/UIStoreElementLayout.h"

#include "platform/GameObject.h"
#include "ui/UIStoreElement.h"
#include "ui/UIWinLoseParts.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"

namespace {
constexpr glm::vec4 TILE{0.26f, 0.29f, 0.38f, 1.0f};
constexpr float FIGHTER = 30.0f;
constexpr float SWATCH = 26.0f;
}  // namespace

UIStoreElement& UIStoreElementLayout::Build(Platform::GameObject& parent) {
    using namespace UIWinLoseParts;
    Button tile = AddButton(parent, "StoreTile", {0, 0}, {SIZE, SIZE}, TILE, "", 0, false);
    tile.image->SetCornerRadius(18.0f);
    Platform::GameObject& root = *tile.object;

    UIStoreElement::Parts parts;
    parts.button = tile.button;
    Platform::GameObject& building = AddObject(root, "BuildingGroup", {0, -8});
    parts.buildingGroup = &building;
    parts.buildingIcon0 = &AddImage(building, "Building", {0, 0}, {70, 70}, "");

    // Three fighters in a wedge, under the colour swatches on a colour tile.
    Platform::GameObject& fighters = AddObject(root, "FighterGroup", {0, 8});
    parts.fighterGroup = &fighters;
    // SetVisual moves the group to one of these two places, so they replace the position given to
    // AddObject above. At the scale of 1.4 a fighter icon of 30 units shows 42 wide.
    parts.fighterGroupWithColors = {0, 8, 0};
    parts.fighterGroupAlone = {0, -14, 0};
    parts.fighterGroupAloneScale = 1.4f;
    parts.fighterIcon0 = &AddImage(fighters, "Fighter0", {0, -2}, {FIGHTER, FIGHTER}, "fighter");
    parts.fighterIcon1 = &AddImage(fighters, "Fighter1", {-26, 14}, {FIGHTER, FIGHTER}, "fighter");
    parts.fighterIcon2 = &AddImage(fighters, "Fighter2", {26, 14}, {FIGHTER, FIGHTER}, "fighter");

    Platform::GameObject& colors = AddObject(root, "ColorGroup", {0, -32});
    parts.colorGroup = &colors;
    parts.colorIcon0 = &AddImage(colors, "Color0", {-30, 0}, {SWATCH, SWATCH}, "swatch");
    parts.colorIcon1 = &AddImage(colors, "Color1", {0, 0}, {SWATCH, SWATCH}, "swatch");
    parts.colorIcon2 = &AddImage(colors, "Color2", {30, 0}, {SWATCH, SWATCH}, "swatch");

    parts.caption = &AddText(root, "Price", {0, 44}, "", 19, GOLD, true);
    parts.caption->SetSize({SIZE, 24});
    // The frame is 8 larger than the tile, so when centred it stands out 4 on each side.
    parts.selection = &AddImage(root, "Selection", {0, 0}, {SIZE + 8, SIZE + 8}, "tile_frame", GOLD);
    parts.selection->SetAlpha(0.0f);
    parts.locker = &AddImage(root, "Lock", {-38, -38}, {38, 38}, "lock").GetGameObject();
    parts.selectAsCurrent = &AddImage(root, "Equipped", {40, -40}, {36, 36}, "check").GetGameObject();
    // The component keeps its own copy of parts, so every pointer must be filled in before this
    // line.
    return root.AddComponent<UIStoreElement>(parts);
}
