#pragma once
// The drawable parts of a building template: under the building's object a
// "Visual" child (shown and hidden as one) holding the back plate and the body,
// the skin setter that paints them, the growth mark over the player's buildings,
// the owner ring, and art names for the highlights and a tower's range. Level
// building calls it once per building object, before the object wakes.
#include <glm/glm.hpp>

namespace Platform {
class GameObject;
}

class BuildingArt {
public:
    static constexpr const char* VISUAL_NAME = "Visual";
    static constexpr const char* BACK_SPRITE = "building_back";
    static constexpr const char* BODY_SPRITE = "spawner_1";
    static constexpr const char* TOWER_SPRITE = "tower";
    static constexpr const char* RING_SPRITE = "owner_ring";
    static constexpr const char* SELECTION_SPRITE = "selection_highlight";
    static constexpr const char* AIM_SPRITE = "aim_highlight";
    static constexpr const char* RANGE_SPRITE = "tower_range";
    static constexpr const char* GROWTH_PLUS_SPRITE = "growth_plus";
    static constexpr const char* GROWTH_PAUSE_SPRITE = "growth_pause";
    // Sizes in units of the building's scale.
    static constexpr float BACK_SIZE = 1.25f;
    static constexpr float BODY_SIZE = 0.95f;
    static constexpr float HIGHLIGHT_SIZE = 1.7f;
    static constexpr float RING_SIZE = 0.3f;  // grows to the indicator's end size
    static constexpr float GROWTH_MARK_SIZE = 0.3f;
    // Where the growth mark sits for spawner levels 1 to 3: off the top right of the
    // back plate, a little higher for the taller bodies.
    static constexpr glm::vec3 GROWTH_LEVEL_POSITIONS[3] = {
        {0.5f, 0.38f, 0.0f}, {0.52f, 0.42f, 0.0f}, {0.54f, 0.46f, 0.0f}};

    // The building's "Visual" child, made (with its BuildingVisual) when missing.
    static Platform::GameObject& VisualOf(Platform::GameObject& building);
    // `level` (1 to 3) picks the body art shown until a skin replaces it.
    static void Dress(Platform::GameObject& building, bool isTower, int level = 1);
};
