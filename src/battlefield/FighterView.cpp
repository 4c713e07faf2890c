#include "battlefield/FighterView.h"

#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/FighterSkinSetter.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Transform.h"
#include "skins/SkinManager.h"

namespace {
// Sprite names are short and every fighter's is compared with its neighbour's:
// comparing them inline spares a library call per fighter drawn.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

void FighterView::Inject(Platform::Container& container) {
    if (!_skinManager) _skinManager = container.Resolve<SkinManager>();
    if (!_movement) _movement.Reset(container.Resolve<FighterMovementSystem>());
}

void FighterView::SetMovement(FighterMovementSystem* movement) { _movement.Reset(movement); }

void FighterView::OnEnable() {
    _created.Reset(Fighter::FighterCreated(), [this](Fighter& fighter) { OnCreated(fighter); });
    Platform::Engine& engine = GetEngine();
    _render.Reset(engine.Phase(Platform::FramePhase::Render),
                  [this, &engine] { Draw(engine.Service<Platform::RendererService>().Get()); });
}

void FighterView::OnDisable() {
    _created.Release();
    _render.Release();
}

FighterSkinSetter& FighterView::SkinSetterOf(Fighter& fighter) {
    Platform::GameObject& object = fighter.GetGameObject();
    if (FighterSkinSetter* skin = object.GetComponent<FighterSkinSetter>()) return *skin;
    BattlefieldSprite* sprite = object.GetComponent<BattlefieldSprite>();
    if (!sprite) {
        sprite = &object.AddComponent<BattlefieldSprite>();
        sprite->SetSprite(DEFAULT_SPRITE);
        sprite->SetSortingOrder(DrawLayers::FIGHTER);
        const float diameter = 2.0f * fighter.Settings().radius * SIZE_OVER_CONTACT;
        sprite->SetSize(glm::vec2(diameter));
    }
    return object.AddComponent<FighterSkinSetter>(sprite, _skinManager);
}

void FighterView::OnCreated(Fighter& fighter) {
    if (&fighter.GetEngine() != &GetEngine()) return;  // another engine's battle
    SkinSetterOf(fighter).SetSkin(fighter.Owner());
    // The newest fighter is the probe: an older one may have fallen and left its pass.
    if (!_movement) _probe.Reset(&fighter);
}

FighterMovementSystem* FighterView::Movement() {
    if (FighterMovementSystem* movement = _movement.Get()) return movement;
    // The pass may hear of a fighter after the view does, so it is asked at drawing
    // time; a probe not in a pass (yet) is kept until a newer fighter replaces it.
    if (Fighter* probe = _probe.Get(); probe && probe->Movement()) {
        _movement.Reset(probe->Movement());
        _probe.Reset();
    }
    return _movement.Get();
}

const BattlefieldSprite* FighterView::SpriteOf(const Fighter& fighter) {
    const auto* skin = fighter.GetGameObject().GetComponent<FighterSkinSetter>();
    return skin ? skin->Renderer() : nullptr;
}

void FighterView::Draw(Platform::Renderer& renderer) {
    FighterMovementSystem* movement = Movement();
    if (!movement) return;
    const std::span<Fighter* const> fighters = movement->SlotFighters();
    const std::span<const glm::vec3> positions = movement->SlotPositions();
    const std::span<const glm::quat> rotations = movement->SlotRotations();
    const std::span<Platform::Transform* const> transforms = movement->SlotTransforms();
    const std::span<const BattlefieldSprite*> looks = movement->SlotLooks();

    const Platform::DrawOrder order{DrawLayers::FIGHTER, 0, Platform::DrawSpace::World};
    // Fighters in a row that wear the same sprite go to the renderer as one batch.
    const std::string* batchSprite = nullptr;
    auto flush = [&] {
        if (batchSprite) renderer.DrawSprites(*batchSprite, _batch, order);
        _batch.clear();
        batchSprite = nullptr;
    };
    const std::size_t slots = fighters.size();
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (!fighters[slot]) continue;  // a hole
        const BattlefieldSprite* sprite = looks[slot];
        if (!sprite) sprite = looks[slot] = SpriteOf(*fighters[slot]);
        if (!sprite || sprite->Sprite().empty()) continue;
        if (batchSprite && !SameName(*batchSprite, sprite->Sprite())) flush();
        batchSprite = &sprite->Sprite();
        const glm::vec3 scale = transforms[slot]->LossyScale();
        _batch.push_back({glm::vec2(positions[slot]), sprite->Size() * glm::vec2(scale), sprite->Color(),
                          Fighter::FacingDegreesOf(rotations[slot]) - ART_HEADING_DEGREES});
    }
    flush();
}
