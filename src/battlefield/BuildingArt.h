#pragma once
// The drawable parts of a building template: a back plate and a body under the
// building's object, the skin setter that paints them, the owner ring, and art
// names for the highlights and a tower's range. Level building calls it once per
// building object, before the object wakes.
namespace Platform {
class GameObject;
}

class BuildingArt {
public:
    static constexpr const char* BACK_SPRITE = "building_back";
    static constexpr const char* BODY_SPRITE = "spawner_1";
    static constexpr const char* TOWER_SPRITE = "tower";
    static constexpr const char* RING_SPRITE = "owner_ring";
    static constexpr const char* SELECTION_SPRITE = "selection_highlight";
    static constexpr const char* AIM_SPRITE = "aim_highlight";
    static constexpr const char* RANGE_SPRITE = "tower_range";
    // Sizes in units of the building's scale.
    static constexpr float BACK_SIZE = 1.25f;
    static constexpr float BODY_SIZE = 0.95f;
    static constexpr float HIGHLIGHT_SIZE = 1.7f;
    static constexpr float RING_SIZE = 0.3f;  // grows to the indicator's end size

    // `level` (1 to 3) picks the body art shown until a skin replaces it.
    static void Dress(Platform::GameObject& building, bool isTower, int level = 1);
};
