#pragma once
// Draws every live fighter in one pass of the engine's Render phase, as batches of
// one sprite each. Fighters are pooled and far too many to walk the object tree
// for, so the view keeps its own list from FighterCreated / FighterDied. A pooled
// fighter object is given its sprite and skin setter the first time it comes to
// life; from then on each life starts by wearing its side's skin. Each fighter is
// drawn turned the way it heads, read from the movement pass's rotations.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Renderer.h"

class Fighter;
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

    std::size_t LiveCount() const { return _live.size(); }
    // Drops entries whose fighter died without a death notice (despawned with
    // its level) or was destroyed, then records the rest into `renderer`.
    void Draw(Platform::Renderer& renderer);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCreated(Fighter& fighter);
    void OnDied(Fighter& fighter);
    void RemoveAt(std::size_t slot);
    FighterSkinSetter& SkinSetterOf(Fighter& fighter);

    SkinManager* _skinManager = nullptr;
    struct Live {
        Platform::Ref<Fighter> fighter;
        FighterSkinSetter* skin;
    };
    std::vector<Live> _live;
    std::vector<Platform::SpriteInstance> _batch;  // reused from frame to frame
    std::unordered_map<const Fighter*, std::size_t> _index;
    Platform::Subscription _created, _died, _render;
};
