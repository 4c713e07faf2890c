#pragma once
// Gives a fighter its side's sprite and colour at the start of every life.
#include <string>

#include "battlefield/PlayerType.h"
#include "platform/Component.h"

class BattlefieldSprite;
class SkinManager;
struct Palette;

class FighterSkinSetter : public Platform::Component {
public:
    explicit FighterSkinSetter(BattlefieldSprite* renderer = nullptr, SkinManager* skinManager = nullptr)
        : _skinManager(skinManager), _renderer(renderer) {
        SetTicks(false, false);
    }

    void Inject(Platform::Container& container) override;

    // A side without skins keeps the look it had.
    void SetSkin(PlayerType owner);
    static void SetSkin(BattlefieldSprite& renderer, const std::string& sprite);
    static void SetColor(BattlefieldSprite& renderer, const Palette& palette);

    BattlefieldSprite* Renderer() const { return _renderer; }

private:
    SkinManager* _skinManager;
    BattlefieldSprite* _renderer;
};
