#pragma once
// Paints a building in its owner's look: the body takes the side's building
// sprite and body colour, and the back plate (with any further plates) is shaded
// from pale to the side's full colour as the population fills up, so a glance
// tells how strong a building is. A tower's range disc takes the side's range tint.
#include <vector>

#include <glm/glm.hpp>

#include "battlefield/IBuildingSkin.h"
#include "battlefield/PlayerType.h"
#include "platform/Component.h"
#include "platform/Event.h"

class BattlefieldSprite;
class Building;
class Population;
class SkinManager;
struct Palette;

class BuildingSkinSetter : public Platform::Component, public IBuildingSkin {
public:
    static constexpr float COLOR_UPDATED_DURATION = 0.5f;  // seconds of a smooth colour change
    static constexpr float MIN_COLOR_BLEND = 0.4f;         // how far the empty back leans to the full colour
    static constexpr float INACTIVE_ALPHA = 0.25f;
    static constexpr float INACTIVE_FULL_SHARE = 0.8f;     // an inactive back counts this share of the cap as full

    struct Parts {
        BattlefieldSprite* buildingSprite = nullptr;
        // The back plate; when null, the sprite on the parent object is used.
        BattlefieldSprite* back = nullptr;
        std::vector<BattlefieldSprite*> additionalBacks;
        BattlefieldSprite* towerRadius = nullptr;
        // Towers keep their own body art and take only the colours.
        bool keepBodySprite = false;
    };

    BuildingSkinSetter() = default;
    explicit BuildingSkinSetter(Parts parts) : _parts(std::move(parts)) {}

    void Inject(Platform::Container& container) override;
    void SetSkinManager(SkinManager* skinManager) { _skinManager = skinManager; }

    void SelectSkin(PlayerType currentPlayer, bool isInactive) override;
    void UpdateColor();
    void UpdateColorSmooth(glm::vec4 bodyColor);

    static void SetSkin(BattlefieldSprite& renderer, const std::string& sprite);
    static void SetColor(BattlefieldSprite& renderer, const Palette& palette);

    glm::vec4 CurrentColor() const { return _currentColor; }
    glm::vec4 BaseColorMin() const { return _baseColorMin; }
    glm::vec4 BaseColorMax() const { return _baseColorMax; }
    const Parts& GetParts() const { return _parts; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void FindParts();
    // Population over `fullAt` times the cap, in [0, 1]; 0 without a cap.
    float Fill(float fullShare) const;
    std::vector<BattlefieldSprite*> Backs() const;

    Parts _parts;
    SkinManager* _skinManager = nullptr;
    Population* _population = nullptr;
    Building* _building = nullptr;
    bool _partsFound = false;
    glm::vec4 _currentColor{1.0f};
    glm::vec4 _baseColorMin{1.0f};
    glm::vec4 _baseColorMax{1.0f};
    Platform::Subscription _populationUpdated;
};
