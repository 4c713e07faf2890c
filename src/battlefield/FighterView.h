#pragma once
// Draws every live fighter in one pass of the engine's Render phase, as batches of
// one sprite each. Fighters are pooled and far too many to walk the object tree
// for, so the view walks the movement pass's slot arrays instead: positions,
// rotations and each slot's sprite lie side by side there, in creation order, so
// drawing ten thousand fighters reads memory in sequence rather than following a
// chain of objects per fighter. A pooled fighter object is given its sprite and
// skin setter the first time it comes to life; from then on each life starts by
// wearing its side's skin. Each fighter is drawn turned the way it heads.
#include <glm/glm.hpp>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Renderer.h"

class BattlefieldSprite;
class Fighter;
class FighterMovementSystem;
class FighterSkinSetter;
class SkinManager;

class FighterView : public Platform::Component {
public:
    static constexpr const char* DEFAULT_SPRITE = "fighter";
    // Drawn diameter over the contact diameter: a little larger reads better.
    static constexpr float SIZE_OVER_CONTACT = 1.6f;
    // Fighter art points up (+y); a fighter heading 90 degrees is drawn unturned.
    static constexpr float ART_HEADING_DEGREES = 90.0f;

    FighterView() { SetTicks(false, false); }

    void Inject(Platform::Container& container) override;
    void SetSkinManager(SkinManager* skinManager) { _skinManager = skinManager; }
    // The pass whose fighters are drawn. Without one bound in the container, the
    // view takes the pass that tracks the newest fighter of its engine it has seen.
    void SetMovement(FighterMovementSystem* movement);

    // Records every fighter the movement pass tracks into `renderer`.
    void Draw(Platform::Renderer& renderer);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCreated(Fighter& fighter);
    FighterSkinSetter& SkinSetterOf(Fighter& fighter);
    FighterMovementSystem* Movement();
    static const BattlefieldSprite* SpriteOf(const Fighter& fighter);

    SkinManager* _skinManager = nullptr;
    Platform::Ref<FighterMovementSystem> _movement;
    // The newest fighter of this engine seen before the pass was known; its pass is the view's.
    Platform::Ref<Fighter> _probe;
    std::vector<Platform::SpriteInstance> _batch;  // reused from frame to frame
    Platform::Subscription _created, _render;
};
