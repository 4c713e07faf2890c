#pragma once
// The store's preview of the player's look: two buildings on their grounds and
// three fighters that run from one to the other and back for ever, painting the
// ground they reach, all in the skins being looked at.
#include <glm/vec2.hpp>

#include "platform/Component.h"
#include "platform/Tween.h"

class BuildingSkin;
class ColorSkin;
class FighterSkin;
class UICountryPreviewer;
class UIImage;

namespace Tessel::SkinSystem {
class Skin;
class SkinSystem;
}

class UIPreviewer : public Platform::Component {
public:
    // One run and its return; then the loop starts again.
    static constexpr float LOOP_DURATION = 5.6f;

    struct Parts {
        UIImage* leftBuilding = nullptr;
        UIImage* rightBuilding = nullptr;
        UIImage* fighter0 = nullptr;
        UIImage* fighter1 = nullptr;
        UIImage* fighter2 = nullptr;
        UICountryPreviewer* leftCountry = nullptr;
        UICountryPreviewer* rightCountry = nullptr;
        // Where the fighters stand from a building's centre (in front of it, on its ground).
        glm::vec2 fighterOffset{0.0f};
    };

    UIPreviewer() { SetTicks(false, false); }
    explicit UIPreviewer(Parts parts) : _parts(parts) { SetTicks(false, false); }

    void FillDefault();
    void SelectSkin(Tessel::SkinSystem::Skin* skin);
    void SetBuilding(const BuildingSkin& skin);
    void SetFighter(const FighterSkin& skin);
    void SetColor(const ColorSkin& color);
    void StartFighterMovement();

    const Parts& GetParts() const { return _parts; }

    void Inject(Platform::Container& container) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    Parts _parts;
    Tessel::SkinSystem::SkinSystem* _skinSystem = nullptr;
    Platform::TweenHandle _movement;
};
