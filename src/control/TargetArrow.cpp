/*
 * Keeps one arrow per selected source and redirects them all in LateUpdate, after which the Render
 * callback draws them. Arrows leave in two ways: HideArrow moves a single one to _fading, where it
 * no longer follows the aim, while RemoveAim fades them inside _arrowInfos so they can still turn.
 * Both ways end in OnRemoved, which deletes the arrow from the list it was in.
 */
#include "control/TargetArrow.h"

#include <algorithm>

#include "battlefield/Building.h"
#include "control/ScreenPlane.h"
#include "flow/GameplayController.h"
#include "platform/Camera.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Touch.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

// A stop source set beforehand wins over the container's. It has to be known before Awake, which
// subscribes to it once.
void TargetArrow::Inject(Platform::Container& container) {
    if (_gameStopped) return;
    if (auto* gameplay = container.Resolve<GameplayController>()) _gameStopped = &gameplay->GameStopped();
}

void TargetArrow::Awake() {
    if (_gameStopped) _stoppedSubscription.Reset(*_gameStopped, [this](StopType) { RemoveAim(); });
    if (!_cam) _cam = ScreenPlane::MainCamera(GetEngine());
    Platform::Engine& engine = GetEngine();
    _render.Reset(engine.Phase(Platform::FramePhase::Render), [this, &engine] {
        // The subscription lasts until OnDestroy, so the callback itself must check that the
        // component is enabled.
        if (IsActiveAndEnabled()) Draw(engine.Service<Platform::RendererService>().Get());
    });
    RemoveAim();
}

void TargetArrow::OnDestroy() {
    _stoppedSubscription.Release();
    _render.Release();
    GetEngine().Service<Platform::TweenManager>().Kill(this);
    // Each arrow kills its own fades as it goes.
    _arrowInfos.clear();
    _fading.clear();
}

void TargetArrow::CreateArrow(Building& source) {
    const Platform::Transform& transform = source.GetTransform();
    _scale = transform.LocalScale().x;
    auto arrow = std::make_unique<ArrowInfo>();
    arrow->Create(GetEngine().Service<Platform::TweenManager>(), source, transform.Position(), _scale, _speed, _color,
                  DESTROY_DELAY);
    // Aims the new arrow at its own start, so it has a direction set before the first LateUpdate.
    arrow->SetupDirection(transform.Position(), true, 0.0f);
    _arrowInfos.push_back(std::move(arrow));
}

void TargetArrow::HideArrow(const Building& source) {
    auto found = std::find_if(_arrowInfos.begin(), _arrowInfos.end(),
                              [&source](const auto& arrow) { return arrow->Source() == &source; });
    if (found == _arrowInfos.end()) return;
    // The raw pointer is taken before the move empties the list's entry. The arrow is in _fading
    // before its fade starts, so OnRemoved can find it there.
    ArrowInfo* arrow = found->get();
    _fading.push_back(std::move(*found));
    _arrowInfos.erase(found);
    arrow->RemoveAim(DESTROY_DELAY, [this, arrow] { OnRemoved(arrow, false); });
}

// OnRemoved erases from the list this loop walks, so the loop relies on the callbacks coming after
// it, not during it.
void TargetArrow::RemoveAim() {
    for (const auto& arrow : _arrowInfos) {
        ArrowInfo* raw = arrow.get();
        raw->RemoveAim(DESTROY_DELAY, [this, raw] { OnRemoved(raw, true); });
    }
}

void TargetArrow::OnRemoved(ArrowInfo* arrow, bool fromList) {
    auto& list = fromList ? _arrowInfos : _fading;
    // Take it out before it is deleted: its destructor runs inside this callback.
    auto found = std::find_if(list.begin(), list.end(), [arrow](const auto& item) { return item.get() == arrow; });
    if (found == list.end()) return;
    std::unique_ptr<ArrowInfo> removed = std::move(*found);
    list.erase(found);
    // Hiding a single arrow leaves the shared target in place for the others.
    if (fromList) _priorTarget.Reset();
}

void TargetArrow::SetAim(Platform::Transform* target) {
    _priorTarget.Reset(target ? &target->GetGameObject() : nullptr);
}

// An object already marked for destruction counts as gone, so LateUpdate goes back to the finger.
Platform::Transform* TargetArrow::PriorTarget() const {
    Platform::GameObject* object = _priorTarget.Get();
    return object && !object->IsDestroying() ? &object->GetTransform() : nullptr;
}

void TargetArrow::SetArrows(glm::vec3 target, bool fast) {
    const float deltaTime = GetTime().DeltaTime();
    for (const auto& arrow : _arrowInfos) arrow->SetupDirection(target, fast, deltaTime);
}

void TargetArrow::HideArrows(bool fast) {
    const float deltaTime = GetTime().DeltaTime();
    for (const auto& arrow : _arrowInfos) arrow->SetupDirection(arrow->Start(), fast, deltaTime);
}

// A prior target takes precedence over the finger and is approached smoothly. With no target and
// no finger or camera, the arrows keep their last direction.
void TargetArrow::LateUpdate() {
    if (_arrowInfos.empty()) return;
    if (Platform::Transform* target = PriorTarget()) {
        SetArrows(target->Position(), false);
        return;
    }
    const auto& fingers = GetEngine().Service<Platform::Touch>().Fingers();
    if (fingers.empty() || !_cam) return;
    SetArrows(ScreenPlane::Project(*_cam, fingers.front().ScreenPosition), true);
}

void TargetArrow::Draw(Platform::Renderer& renderer) const {
    for (const auto& arrow : _arrowInfos) DrawArrow(renderer, *arrow);
    for (const auto& arrow : _fading) DrawArrow(renderer, *arrow);
}

// Lays the arrow out backwards from its tip, with Position as the middle. For a Size of (4, 2),
// length is 2, thickness 0.1, head 0.2 and shaft 1.8; the tip lies 1 ahead of the middle, the
// shaft's centre 1.1 behind the tip and the head's centre 0.1 behind it. An arrow shorter than its
// head shrinks the head to its length and draws no shaft.
void TargetArrow::DrawArrow(Platform::Renderer& renderer, const ArrowInfo& arrow) const {
    const glm::vec4 color = arrow.Color();
    const float length = arrow.Size().x * 0.5f;
    if (color.a <= 0.0f || length <= 0.0f) return;
    const float thickness = arrow.Size().y * SHAFT_THICKNESS;
    const float head = std::min(2.0f * thickness, length);
    const float radians = glm::radians(arrow.Angle());
    const glm::vec2 direction(std::cos(radians), std::sin(radians));
    const glm::vec2 centre(arrow.Position());
    const glm::vec2 tip = centre + direction * (length * 0.5f);
    const float shaft = length - head;
    // The art points up (+y); the arrow's angle is measured from +x.
    const float rotation = arrow.Angle() - 90.0f;
    const Platform::DrawOrder order{DRAW_LAYER, 0, Platform::DrawSpace::World};
    if (shaft > 0.0f)
        renderer.DrawSprite(SHAFT_SPRITE, tip - direction * (head + shaft * 0.5f), glm::vec2(thickness, shaft), color,
                            rotation, order);
    renderer.DrawSprite(HEAD_SPRITE, tip - direction * (head * 0.5f), glm::vec2(head), color, rotation,
                        Platform::DrawOrder{DRAW_LAYER, 1, Platform::DrawSpace::World});
}
