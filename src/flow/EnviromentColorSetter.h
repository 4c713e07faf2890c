#pragma once
// Tints the scenery: every sprite in its hierarchy (collected when it is made)
// takes the environment colour when the component first becomes active and on
// every UpdateColor. The level builder gives it the level's colour; without one
// it uses an EnviromentConfig bound in the container, if any.
#include <vector>

#include "platform/Component.h"

class BattlefieldSprite;
class EnviromentConfig;

class EnviromentColorSetter : public Platform::Component {
public:
    explicit EnviromentColorSetter(const EnviromentConfig* config = nullptr) : _enviromentConfig(config) {
        SetTicks(false, false);
    }

    void Inject(Platform::Container& container) override;
    void UpdateColor();
    const std::vector<BattlefieldSprite*>& SpriteRenderers() const { return _spriteRenderers; }

protected:
    void Awake() override;
    void Start() override;

private:
    const EnviromentConfig* _enviromentConfig;
    std::vector<BattlefieldSprite*> _spriteRenderers;
};
