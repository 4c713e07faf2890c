#pragma once
// A small mark over each of the player's buildings telling whether it still
// grows: a rising, fading plus while it does, a pause mark when full or stopped.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Tween.h"

namespace Platform {
class GameObject;
}
class BattlefieldSprite;
class Building;
class Population;

class GrowthInformer : public Platform::Component {
public:
    struct Parts {
        Platform::GameObject* holder = nullptr;      // the indicator's root
        Platform::GameObject* plusObject = nullptr;  // shown while growing; carries a sprite
        Platform::GameObject* pauseObject = nullptr; // shown while not growing
        std::vector<glm::vec3> levelPositions;       // local positions of the holder per level
    };

    GrowthInformer() = default;
    explicit GrowthInformer(Parts parts) : _parts(std::move(parts)) {}

    bool IsGrowingEffectOn() const { return _isGrowingEffectOn; }
    int CurrentLevel() const { return _currentLevel; }
    // Moves the holder to the position of `level` (clamped to the list) over 0.5 s.
    void MoveToLevel(int level);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartEffect();
    void StopEffect();

    Parts _parts;
    BattlefieldSprite* _plusSprite = nullptr;
    Population* _population = nullptr;
    Building* _building = nullptr;
    glm::vec3 _plusStartPosition{0.0f};
    float _plusStartAlpha = 1.0f;
    bool _isGrowingEffectOn = true;
    int _currentLevel = -1;
    Platform::TweenHandle _effect;
};
