/*
 * Drives one skin tile: Initialize stores the skin and the player's colour, SetVisual picks the
 * picture groups and tints them, and UpdateStatus refreshes the equipped mark, padlock and
 * caption. A click is passed to the store, if the tile has one. Select and Deselect only fade the
 * highlight, so selection and equipping stay separate. The animations are tweens on unscaled time,
 * killed when the tile is disabled or destroyed.
 */
#include "ui/UIStoreElement.h"

#include <fmt/format.h>

#include <cctype>

#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "skins/ISkinProgress.h"
#include "skins/SkinKinds.h"
#include "skins/SkinSystem.h"
#include "ui/UIStore.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"

namespace {

void SetShown(Platform::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetSprite(UIImage* image, const std::string& sprite) {
    if (image) image->SetSprite(sprite);
}

}  // namespace

void UIStoreElement::Inject(Platform::Container& container) {
    _skinSystem = container.Resolve<Tessel::SkinSystem::SkinSystem>();
    _progress = container.Resolve<ISkinProgress>();
}

void UIStoreElement::Awake() {
    if (!_parts.button) _parts.button = GetComponent<UIButton>();
    if (_parts.button) _click.Reset(_parts.button->Clicked(), [this] { ButtonOnClicked(); });
}

void UIStoreElement::OnDisable() { StopAnimations(); }

void UIStoreElement::OnDestroy() {
    _click.Release();
    StopAnimations();
}

// Kills by the same keys the tweens run under: the tile's transform for the pop-in, the mark's
// transform for its scaling, and the highlight image for its fade. The manager may be absent, and
// then there is nothing to stop.
void UIStoreElement::StopAnimations() {
    auto* tweens = GetEngine().FindService<Platform::TweenManager>();
    if (!tweens) return;
    tweens->Kill(&GetTransform());
    if (_parts.selectAsCurrent) tweens->Kill(&_parts.selectAsCurrent->GetTransform());
    if (_parts.selection) tweens->Kill(_parts.selection);
}

void UIStoreElement::ResetLook() {
    if (_parts.selectAsCurrent) _parts.selectAsCurrent->GetTransform().SetLocalScale(glm::vec3(0.0f));
    _markedEquipped = false;
    if (_parts.selection) _parts.selection->SetAlpha(0.0f);
}

void UIStoreElement::Initialize(TesselSkin& skin, ColorSkin* colorSkin, UIStore& uiStore, float delay,
                                bool withoutEffect) {
    _skin = &skin;
    _store = &uiStore;
    _currentColor = colorSkin;
    // The mark and highlight are cleared first, so UpdateStatus below grows the mark from zero if
    // the skin is equipped.
    ResetLook();
    Platform::Transform& transform = GetTransform();
    // A delayed pop-in must start from zero, or the tile would stand at its old size until the
    // delay ends.
    transform.SetLocalScale(glm::vec3(0.0f));
    if (withoutEffect) {
        transform.SetLocalScale(glm::vec3(1.0f));
    } else {
        GetEngine()
            .Service<Platform::TweenManager>()
            .Scale(transform, 1.0f, APPEAR_DURATION)
            .SetEase(Platform::Ease::Linear)
            .SetDelay(delay)
            .SetUnscaled();
    }
    SetVisual();
    UpdateStatus();
}

void UIStoreElement::Initialize(TesselSkin& skin, ColorSkin* colorSkin) {
    _skin = &skin;
    // Without a store ButtonOnClicked does nothing, and as UpdateStatus is not called here the
    // equipped mark stays at the zero scale ResetLook gave it.
    _store = nullptr;
    _currentColor = colorSkin;
    ResetLook();
    GetTransform().SetLocalScale(glm::vec3(1.0f));
    SetVisual();
    SetShown(_parts.locker, false);
    if (_parts.caption) _parts.caption->SetText("");
}

void UIStoreElement::ButtonOnClicked() {
    if (_store) _store->SelectElement(*this);
}

void UIStoreElement::Select() { FadeSelection(1.0f); }

void UIStoreElement::Deselect() { FadeSelection(0.0f); }

void UIStoreElement::FadeSelection(float alpha) {
    if (!_parts.selection) return;
    // A fade still running is killed first, so a quick select and deselect do not pull the alpha
    // both ways. Kill finds it by the image, which is why the new fade is tagged with it.
    GetEngine().Service<Platform::TweenManager>().Kill(_parts.selection);
    _parts.selection->Fade(alpha, SELECT_DURATION)
        .SetEase(Platform::Ease::Linear)
        .SetTag(_parts.selection)
        .SetUnscaled();
}

bool UIStoreElement::IsLockShown() const { return _parts.locker && _parts.locker->ActiveSelf(); }

std::string UIStoreElement::Title(const TesselSkin& skin) {
    std::string title = skin.Id();
    // The cast to unsigned char is needed because toupper is undefined for most negative values. A
    // colour skin with the id sky_blue comes out as SKY BLUE COLOUR.
    for (char& c : title) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    switch (skin.SkinType()) {
        case SkinType::Color:
            return title + " COLOUR";
        case SkinType::Building:
            return title + " BUILDING";
        case SkinType::Fighter:
            return title + " FIGHTER";
    }
    return title;
}

std::string UIStoreElement::PriceCaption(const TesselSkin& skin, int absoluteLevel) {
    if (skin.IsAvailable()) return "";
    // The level is tested before the price, so an unowned skin that unlocks at level 5 reads LEVEL
    // 5 to a player at level 4; at level 5 the same skin with a soft cost of 300 reads 300
    // followed by the sprite tag.
    if (skin.PlayerLevelUnlock() > absoluteLevel) return fmt::format("LEVEL {}", skin.PlayerLevelUnlock());
    if (!skin.IsCostSoft()) return "FREE AD";
    return fmt::format("{}<sprite=0>", skin.Cost());
}

void UIStoreElement::UpdateStatus() {
    if (!_skin) return;
    const bool equipped = _skinSystem && _skinSystem->IsSelected(*_skin);
    if (Platform::GameObject* mark = _parts.selectAsCurrent) {
        auto& tweens = GetEngine().Service<Platform::TweenManager>();
        Platform::Transform& transform = mark->GetTransform();
        // Only one tween may scale the mark: a hide still running would fight the new show.
        tweens.Kill(&transform);
        if (equipped)
            tweens.Scale(transform, 1.0f, MARK_SHOW_DURATION)
                .SetEase(Platform::Ease::OutBounce)
                .SetUnscaled();
        else
            tweens.Scale(transform, 0.0f, MARK_HIDE_DURATION).SetEase(Platform::Ease::Linear).SetUnscaled();
    }
    // Set at once, even without a mark object, so IsMarkedEquipped gives the final state while the
    // mark is still moving.
    _markedEquipped = equipped;
    SetShown(_parts.locker, _skin->IsLocked());
    if (_parts.caption)
        _parts.caption->SetText(PriceCaption(*_skin, _progress ? _progress->AbsoluteLevelNum() : 1));
}

void UIStoreElement::Set(UIImage* renderer, const Palette& palette) {
    if (renderer) renderer->SetColor(palette.Color);
}

void UIStoreElement::SetVisual() {
    if (!_skin) return;
    const ColorPalette* colors = _currentColor ? &_currentColor->Palette() : nullptr;
    const ::SkinType type = _skin->SkinType();
    SetShown(_parts.buildingGroup, type == SkinType::Building);
    // Colour tiles show this group too, along with their swatches; only buildings hide it.
    SetShown(_parts.fighterGroup, type != SkinType::Building);
    SetShown(_parts.colorGroup, type == SkinType::Color);
    if (Platform::GameObject* group = _parts.fighterGroup) {
        const bool alone = type == SkinType::Fighter;
        group->GetTransform().SetLocalPosition(alone ? _parts.fighterGroupAlone
                                                     : _parts.fighterGroupWithColors);
        group->GetTransform().SetLocalScale(glm::vec3(alone ? _parts.fighterGroupAloneScale : 1.0f));
    }
    if (auto* building = dynamic_cast<BuildingSkin*>(_skin)) {
        SetSprite(_parts.buildingIcon0, building->SpawnerSkin());
        if (colors) Set(_parts.buildingIcon0, colors->SpawnerLevel0);
    } else if (auto* fighter = dynamic_cast<FighterSkin*>(_skin)) {
        for (UIImage* icon : {_parts.fighterIcon0, _parts.fighterIcon1, _parts.fighterIcon2}) {
            SetSprite(icon, fighter->Skin());
            if (colors) Set(icon, colors->Fighter);
        }
    } else if (auto* color = dynamic_cast<ColorSkin*>(_skin)) {
        const ColorPalette& own = color->Palette();
        Set(_parts.colorIcon0, own.SpawnerLevel0);
        Set(_parts.colorIcon1, own.SpawnerLevel1);
        Set(_parts.colorIcon2, own.SpawnerLevel2);
        // The fighters of a colour tile are the player's fighters in that colour.
        const FighterSkin* worn = nullptr;
        if (_skinSystem)
            for (Tessel::SkinSystem::Skin* current : _skinSystem->Current())
                if (auto* candidate = dynamic_cast<FighterSkin*>(current)) worn = candidate;
        for (UIImage* icon : {_parts.fighterIcon0, _parts.fighterIcon1, _parts.fighterIcon2}) {
            // With several fighters among the current skins the last one wins; with none the icons
            // keep their sprites and are only tinted.
            if (worn) SetSprite(icon, worn->Skin());
            Set(icon, own.Fighter);
        }
    }
}
