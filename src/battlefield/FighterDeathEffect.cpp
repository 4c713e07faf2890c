/*
 * Turns one death into particle bursts, then gives the carrying object back to its pool. Position
 * and scale come from the object's own transform, and only the colour comes from the fighter, so
 * whoever spawns the object must place and scale it before calling Play.
 */
#include "battlefield/FighterDeathEffect.h"

#include "battlefield/BattleParticles.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterSkinSetter.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ObjectPool.h"
#include "platform/Transform.h"

void FighterDeathEffect::RegisterPool(Platform::ObjectPool& pool, const std::string& key,
                                      const DeathEffectSettings& settings) {
    pool.Register(key, [settings](Platform::Engine& engine) -> Platform::GameObject& {
        Platform::GameObject& object = engine.CreateGameObject("FighterDeathEffect");
        object.AddComponent<FighterDeathEffect>(settings);
        return object;
    });
}

glm::vec4 FighterDeathEffect::SparkColor(glm::vec4 fighterColor) const {
    // With the default whiten of 0.45, a channel of 0.2 becomes 0.2 * 0.55 + 0.45 = 0.56. The mix
    // also pulls alpha towards 1, so the fighter's own alpha is put back afterwards.
    glm::vec4 color = glm::mix(fighterColor, glm::vec4(1.0f), _settings.whiten);
    color.a = fighterColor.a;
    return color;
}

void FighterDeathEffect::Play(const Fighter& fighter) {
    Platform::Engine& engine = GetEngine();
    if (auto* particles = engine.GetContainer().Resolve<BattleParticles>()) {
        glm::vec4 color(1.0f);
        if (const auto* skin = fighter.GetComponent<FighterSkinSetter>(); skin && skin->Renderer())
            color = skin->Renderer()->Color();
        const Platform::Transform& transform = GetTransform();
        const float scale = transform.LocalScale().x;
        Platform::ParticleBurst burst;
        burst.position = glm::vec2(transform.Position());
        burst.color = SparkColor(color);
        if (_settings.flashSize > 0.0f) {
            // One still particle: a quick fading disc where the fighter stood.
            burst.count = 1;
            // The same burst is reused for the sparks, so every field set here is set again below.
            // The sprite is filled in only after this emit, which leaves it out of the flash.
            burst.minSpeed = burst.maxSpeed = 0.0f;
            burst.lifetime = _settings.flashLifetime;
            burst.size = _settings.flashSize * scale;
            burst.drag = 0.0f;
            particles->Emit(burst);
        }
        burst.count = _settings.count;
        burst.minSpeed = _settings.minSpeed * scale;
        burst.maxSpeed = _settings.maxSpeed * scale;
        burst.lifetime = _settings.lifetime;
        burst.size = _settings.size * scale;
        burst.drag = _settings.drag;
        burst.sprite = _settings.sprite;
        particles->Emit(burst);
    }
    // Runs even when no particles were resolved, so a pooled object still goes back.
    if (auto* pool = engine.FindService<Platform::ObjectPool>(); pool && pool->IsPooled(GetGameObject()))
        pool->Despawn(GetGameObject());
}
