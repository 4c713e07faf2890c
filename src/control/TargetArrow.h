#pragma once
// The aiming arrows of the player's drag: one per selected source, following the
// finger exactly, or swinging smoothly to a prior target once one is set (after a
// release), and fading out when the aim is removed. Drawn in the Render phase.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "control/ArrowInfo.h"
#include "flow/StopType.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class Building;

namespace Platform {
class Camera;
class Renderer;
class Transform;
}  // namespace Platform

class TargetArrow : public Platform::Component {
public:
    static constexpr float SIZE = ArrowInfo::SIZE;
    static constexpr float DESTROY_DELAY = 0.5f;  // fade-out of a removed arrow
    static constexpr float DEFAULT_SPEED = 15.0f;
    static constexpr const char* SHAFT_SPRITE = "arrow_shaft";
    static constexpr const char* HEAD_SPRITE = "arrow_head";
    // The drawn thickness of the shaft per unit of drawn height; the head is twice it.
    static constexpr float SHAFT_THICKNESS = 0.05f;
    static constexpr int DRAW_LAYER = 2;  // above buildings, under fighters

    void Inject(Platform::Container& container) override;
    // Battle stop notice (normally the injected battle controller's).
    void SetGameStoppedSource(Platform::Event<StopType>* gameStopped) { _gameStopped = gameStopped; }
    void SetCamera(Platform::Camera* camera) { _cam = camera; }
    void SetSpeed(float speed) { _speed = speed; }
    void SetColor(glm::vec4 color) { _color = color; }

    void CreateArrow(Building& source);
    void HideArrow(const Building& source);
    void RemoveAim();
    void SetAim(Platform::Transform* target);
    void ClearAim() { _priorTarget.Reset(); }
    Platform::Transform* PriorTarget() const;
    void SetArrows(glm::vec3 target, bool fast);
    void HideArrows(bool fast);

    // The live arrows, in order of creation (fading ones of RemoveAim included).
    const std::vector<std::unique_ptr<ArrowInfo>>& Arrows() const { return _arrowInfos; }
    // Arrows taken out by HideArrow that are still fading.
    size_t FadingCount() const { return _fading.size(); }
    float Scale() const { return _scale; }

    void Draw(Platform::Renderer& renderer) const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void DrawArrow(Platform::Renderer& renderer, const ArrowInfo& arrow) const;
    void OnRemoved(ArrowInfo* arrow, bool fromList);

    float _speed = DEFAULT_SPEED;
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
    Platform::Event<StopType>* _gameStopped = nullptr;
    Platform::Camera* _cam = nullptr;
    // Held through its object, so a destroyed target reads as gone.
    Platform::Ref<Platform::GameObject> _priorTarget;
    float _scale = 1.0f;
    std::vector<std::unique_ptr<ArrowInfo>> _arrowInfos;
    std::vector<std::unique_ptr<ArrowInfo>> _fading;
    Platform::Subscription _stoppedSubscription, _render;
};
