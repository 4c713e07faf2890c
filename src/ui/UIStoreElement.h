#pragma once
// One tile of the store: the skin drawn in the player's colour (a building, three
// fighters, or the three shades of a colour), a highlight when selected, a mark
// when equipped, a padlock when it waits for an advert, and a caption with its
// price. The reward screens show a won skin on the same tile.
#include <string>

#include <glm/vec3.hpp>

#include "platform/Component.h"
#include "platform/Event.h"

class ColorSkin;
class ISkinProgress;
class TesselSkin;
class UIButton;
class UIImage;
class UIStore;
class UIText;
struct Palette;

namespace Platform {
class GameObject;
}
namespace Tessel::SkinSystem {
class SkinSystem;
}

class UIStoreElement : public Platform::Component {
public:
    static constexpr float APPEAR_DURATION = 0.15f;
    static constexpr float MARK_SHOW_DURATION = 0.5f;
    static constexpr float MARK_HIDE_DURATION = 0.3f;
    static constexpr float SELECT_DURATION = 0.1f;

    struct Parts {
        UIImage* buildingIcon0 = nullptr;
        UIImage* fighterIcon0 = nullptr;
        UIImage* fighterIcon1 = nullptr;
        UIImage* fighterIcon2 = nullptr;
        UIImage* colorIcon0 = nullptr;
        UIImage* colorIcon1 = nullptr;
        UIImage* colorIcon2 = nullptr;
        Platform::GameObject* buildingGroup = nullptr;
        Platform::GameObject* fighterGroup = nullptr;
        Platform::GameObject* colorGroup = nullptr;
        Platform::GameObject* selectAsCurrent = nullptr;  // the equipped mark
        UIImage* selection = nullptr;                     // the highlight
        Platform::GameObject* locker = nullptr;           // the padlock
        UIText* caption = nullptr;                        // price, advert or unlock level
        UIButton* button = nullptr;
        // A fighter tile shows its fighters bigger, where a colour tile has its swatches.
        glm::vec3 fighterGroupWithColors{0.0f};
        glm::vec3 fighterGroupAlone{0.0f};
        float fighterGroupAloneScale = 1.0f;
    };

    UIStoreElement() { SetTicks(false, false); }
    explicit UIStoreElement(Parts parts) : _parts(parts) { SetTicks(false, false); }

    TesselSkin* Skin() const { return _skin; }

    // In the store: pops in after `delay` unless `withoutEffect`.
    void Initialize(TesselSkin& skin, ColorSkin* colorSkin, UIStore& uiStore, float delay,
                    bool withoutEffect);
    // On the reward screens: full size at once, no padlock, no status.
    void Initialize(TesselSkin& skin, ColorSkin* colorSkin);

    void ButtonOnClicked();
    void Select();
    void Deselect();
    void UpdateStatus();
    void SetVisual();
    // Paints the image with the palette entry (its colour stands in for a material).
    static void Set(UIImage* renderer, const Palette& palette);

    bool IsMarkedEquipped() const { return _markedEquipped; }
    bool IsLockShown() const;
    // How a skin is named on the reward screens: "BLOB FIGHTER", "SKY COLOUR".
    static std::string Title(const TesselSkin& skin);
    // The price text for a skin the player does not own yet; empty for an owned one.
    static std::string PriceCaption(const TesselSkin& skin, int absoluteLevel);

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StopAnimations();
    void FadeSelection(float alpha);
    void ResetLook();

    Parts _parts;
    TesselSkin* _skin = nullptr;
    UIStore* _store = nullptr;
    ColorSkin* _currentColor = nullptr;
    Tessel::SkinSystem::SkinSystem* _skinSystem = nullptr;
    ISkinProgress* _progress = nullptr;
    bool _markedEquipped = false;
    Platform::Subscription _click;
};
