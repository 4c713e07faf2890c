#include "battlefield/FighterView.h"

#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterSkinSetter.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Transform.h"
#include "skins/SkinManager.h"

void FighterView::Inject(Platform::Container& container) {
    if (!_skinManager) _skinManager = container.Resolve<SkinManager>();
}

void FighterView::OnEnable() {
    _created.Reset(Fighter::FighterCreated(), [this](Fighter& fighter) { OnCreated(fighter); });
    _died.Reset(Fighter::FighterDied(), [this](Fighter& fighter) { OnDied(fighter); });
    Platform::Engine& engine = GetEngine();
    _render.Reset(engine.Phase(Platform::FramePhase::Render),
                  [this, &engine] { Draw(engine.Service<Platform::RendererService>().Get()); });
}

void FighterView::OnDisable() {
    _created.Release();
    _died.Release();
    _render.Release();
    _live.clear();
    _index.clear();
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
    FighterSkinSetter& skin = SkinSetterOf(fighter);
    skin.SetSkin(fighter.Owner());
    if (auto found = _index.find(&fighter); found != _index.end()) {
        // A destroyed fighter's slot may be reused by a new object at the same address.
        _live[found->second] = {Platform::Ref<Fighter>(&fighter), &skin};
        return;
    }
    _index.emplace(&fighter, _live.size());
    _live.push_back({Platform::Ref<Fighter>(&fighter), &skin});
}

void FighterView::OnDied(Fighter& fighter) {
    auto found = _index.find(&fighter);
    if (found != _index.end()) RemoveAt(found->second);
}

void FighterView::RemoveAt(std::size_t slot) {
    _index.erase(_live[slot].fighter.Raw());
    if (slot + 1 != _live.size()) {
        _live[slot] = _live.back();
        _index[_live[slot].fighter.Raw()] = slot;
    }
    _live.pop_back();
}

void FighterView::Draw(Platform::Renderer& renderer) {
    const Platform::DrawOrder order{DrawLayers::FIGHTER, 0, Platform::DrawSpace::World};
    // Fighters in a row that wear the same sprite go to the renderer as one batch.
    const std::string* batchSprite = nullptr;
    auto flush = [&] {
        if (batchSprite) renderer.DrawSprites(*batchSprite, _batch, order);
        _batch.clear();
        batchSprite = nullptr;
    };
    for (std::size_t slot = 0; slot < _live.size();) {
        Fighter* fighter = _live[slot].fighter.Get();
        if (!fighter || fighter->IsDied()) {
            RemoveAt(slot);
            continue;
        }
        ++slot;
        const BattlefieldSprite* sprite = _live[slot - 1].skin->Renderer();
        if (!sprite || sprite->Sprite().empty()) continue;
        if (batchSprite && *batchSprite != sprite->Sprite()) flush();
        batchSprite = &sprite->Sprite();
        const glm::vec3 scale = fighter->GetTransform().LossyScale();
        _batch.push_back({glm::vec2(fighter->Position()), sprite->Size() * glm::vec2(scale), sprite->Color(),
                          fighter->FacingDegrees() - ART_HEADING_DEGREES});
    }
    flush();
}
