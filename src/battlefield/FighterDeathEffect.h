#pragma once
// The object a fighter leaves where it falls in combat. It lives in the object
// pool; when played it throws its burst of sparks, in the fallen fighter's
// colour and at its scale, into the battle's particles and goes straight back
// to the pool: the sparks fade on their own, so nothing stays behind per death.
#include <glm/glm.hpp>
#include <string>

#include "battlefield/DeathEffectSettings.h"
#include "platform/Component.h"

namespace Platform {
class ObjectPool;
}
class Fighter;

class FighterDeathEffect : public Platform::Component {
public:
    static constexpr const char* POOL_KEY = "FighterDeathEffect";

    explicit FighterDeathEffect(DeathEffectSettings settings = {}) : _settings(std::move(settings)) {
        SetTicks(false, false);
    }

    // Registers the pool template `key`: an object with this effect.
    static void RegisterPool(Platform::ObjectPool& pool, const std::string& key,
                             const DeathEffectSettings& settings);

    // Sparks where this object stands, scaled by its local scale and coloured like
    // `fighter`; then back to the pool.
    void Play(const Fighter& fighter);
    // The spark colour for a fighter drawn in `fighterColor`.
    glm::vec4 SparkColor(glm::vec4 fighterColor) const;
    const DeathEffectSettings& Settings() const { return _settings; }

private:
    DeathEffectSettings _settings;
};
