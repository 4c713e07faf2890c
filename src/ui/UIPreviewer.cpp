/*
 * Dresses the preview and runs its endless animation. SelectSkin finds the kind of skin and passes
 * it to one of three setters, which change sprites or colours; FillDefault does this for every
 * current skin. The animation is separate: StartFighterMovement builds one looping tween sequence
 * that moves the fighters and changes the intensity of the two grounds, tagged with this component
 * so that it can be killed.
 */
#include "ui/UIPreviewer.h"

#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "skins/SkinKinds.h"
#include "skins/SkinSystem.h"
#include "ui/UICountryPreviewer.h"
#include "ui/toolkit/UIImage.h"

namespace {
constexpr float MOVE_DURATION = 1.0f;
constexpr float FIGHTER_GAP = 0.3f;
// The last fighter leaves at 0.6 and arrives at 1.6, so the way back at 3 starts after a rest of
// 1.4 seconds. A value below 1.6 would make the two runs overlap.
constexpr float RETURN_AT = 3.0f;
}  // namespace

void UIPreviewer::Inject(Platform::Container& container) {
    _skinSystem = container.Resolve<Tessel::SkinSystem::SkinSystem>();
}

void UIPreviewer::OnEnable() {
    // The loop is started once and runs while the preview is shown.
    if (!_movement.IsActive()) StartFighterMovement();
}

void UIPreviewer::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}

void UIPreviewer::FillDefault() {
    if (!_skinSystem) return;
    for (Tessel::SkinSystem::Skin* skin : _skinSystem->Current()) SelectSkin(skin);
}

// A skin of another kind, like a null one, changes nothing.
void UIPreviewer::SelectSkin(Tessel::SkinSystem::Skin* skin) {
    if (!skin) return;
    if (auto* building = dynamic_cast<BuildingSkin*>(skin))
        SetBuilding(*building);
    else if (auto* fighter = dynamic_cast<FighterSkin*>(skin))
        SetFighter(*fighter);
    else if (auto* color = dynamic_cast<ColorSkin*>(skin))
        SetColor(*color);
}

void UIPreviewer::SetBuilding(const BuildingSkin& skin) {
    for (UIImage* image : {_parts.leftBuilding, _parts.rightBuilding})
        if (image) image->SetSprite(skin.SpawnerSkin());
}

void UIPreviewer::SetFighter(const FighterSkin& skin) {
    for (UIImage* image : {_parts.fighter0, _parts.fighter1, _parts.fighter2})
        if (image) image->SetSprite(skin.Skin());
}

void UIPreviewer::SetColor(const ColorSkin& color) {
    const ColorPalette& palette = color.Palette();
    for (UIImage* image : {_parts.leftBuilding, _parts.rightBuilding})
        if (image) image->SetColor(palette.SpawnerLevel2.Color);
    for (UICountryPreviewer* country : {_parts.leftCountry, _parts.rightCountry})
        if (country) country->SetPalette(palette);
    for (UIImage* image : {_parts.fighter0, _parts.fighter1, _parts.fighter2})
        if (image) image->SetColor(palette.Fighter.Color);
}

void UIPreviewer::StartFighterMovement() {
    UIImage* fighters[] = {_parts.fighter0, _parts.fighter1, _parts.fighter2};
    if (!_parts.leftBuilding || !_parts.rightBuilding) return;
    const glm::vec3 offset(_parts.fighterOffset, 0.0f);
    const glm::vec3 left = _parts.leftBuilding->GetTransform().LocalPosition() + offset;
    const glm::vec3 right = _parts.rightBuilding->GetTransform().LocalPosition() + offset;
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // Drop an earlier sequence first; otherwise a second call would leave two of them moving the
    // same fighters.
    tweens.Kill(this);
    // A loop starts with the fighters at the left, the left ground at full intensity and the right
    // one at zero. The sequence ends in the same state, so the repeat shows no jump.
    for (UIImage* fighter : fighters)
        if (fighter) fighter->GetTransform().SetLocalPosition(left);
    UICountryPreviewer* leftCountry = _parts.leftCountry;
    UICountryPreviewer* rightCountry = _parts.rightCountry;
    if (leftCountry) leftCountry->SetIntensity(1.0f);
    if (rightCountry) rightCountry->SetIntensity(0.0f);

    const auto intensity = [](UICountryPreviewer* country, float value) {
        return [country, value] {
            if (country) country->SetIntensity(value);
        };
    };
    const auto turn = [fighters](float degrees) {
        return [fighters, degrees] {
            for (UIImage* fighter : fighters)
                if (fighter) fighter->GetTransform().SetLocalEulerZ(degrees);
        };
    };
    Platform::TweenHandle sequence = tweens.Sequence();
    // Out to the right building, painting its ground, and back again.
    sequence.InsertCallback(0.0f, turn(-90.0f));
    sequence.InsertCallback(RETURN_AT, turn(90.0f));
    const float leftOut[] = {0.66f, 0.33f, 0.0f};
    const float rightIn[] = {0.33f, 0.66f, 1.0f};
    // Each fighter runs 0.3 seconds behind the one before. For i = 1: it leaves at 0.3 and the
    // left ground drops to 0.33, arrives at 1.3 and the right rises to 0.66, turns back at 3.3 and
    // the right drops to 0.33, and is home at 4.3 with the left at 0.66.
    for (int i = 0; i < 3; ++i) {
        const float at = static_cast<float>(i) * FIGHTER_GAP;
        if (UIImage* fighter = fighters[i]) {
            Platform::Transform& transform = fighter->GetTransform();
            sequence.Insert(
                at, tweens.MoveLocal(transform, right, MOVE_DURATION).SetEase(Platform::Ease::Linear));
            sequence.Insert(RETURN_AT + at,
                            tweens.MoveLocal(transform, left, MOVE_DURATION).SetEase(Platform::Ease::Linear));
        }
        sequence.InsertCallback(at, intensity(leftCountry, leftOut[i]));
        sequence.InsertCallback(MOVE_DURATION + at, intensity(rightCountry, rightIn[i]));
        sequence.InsertCallback(RETURN_AT + at, intensity(rightCountry, leftOut[i]));
        sequence.InsertCallback(RETURN_AT + MOVE_DURATION + at, intensity(leftCountry, rightIn[i]));
    }
    // The last step falls at 3 + 1 + 0.6 = 4.6; this empty callback stretches the sequence to 5.6,
    // which gives a second's rest before the next loop.
    sequence.InsertCallback(LOOP_DURATION, [] {});
    _movement = sequence.SetLoops(-1).SetUnscaled().SetTag(this).SetLink(*this);
}
