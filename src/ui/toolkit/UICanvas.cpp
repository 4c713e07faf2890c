#include "ui/toolkit/UICanvas.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "ui/toolkit/UIGraphic.h"
#include "ui/toolkit/UIHorizontalLayout.h"
#include "ui/toolkit/UIInputSystem.h"

UICanvas::UICanvas(int sortOrder, glm::vec2 referenceSize) : _sortOrder(sortOrder), _referenceSize(referenceSize) {}

void UICanvas::OnEnable() {
    auto& engine = GetEngine();
    engine.Service<UIInputSystem>().AddCanvas(*this);
    _render.Reset(engine.Phase(Platform::FramePhase::Render), [this] { DrawNow(); });
}

void UICanvas::OnDisable() {
    _render.Release();
    if (auto* input = GetEngine().FindService<UIInputSystem>()) input->RemoveCanvas(*this);
}

void UICanvas::FitToViewport() {
    const glm::vec2 viewport = glm::vec2(GetEngine().Service<Platform::RendererService>().Get().ViewportSize());
    if (_referenceSize.x <= 0.0f || _referenceSize.y <= 0.0f || viewport.x <= 0.0f || viewport.y <= 0.0f) return;
    const float scale = std::min(viewport.x / _referenceSize.x, viewport.y / _referenceSize.y);
    const glm::vec2 offset = (viewport - _referenceSize * scale) * 0.5f;
    GetTransform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
    GetTransform().SetLocalPosition(glm::vec3(offset, 0.0f));
}

void UICanvas::DrawNow() {
    FitToViewport();
    for (UIHorizontalLayout* layout : GetComponentsInChildren<UIHorizontalLayout>()) layout->Rebuild();
    auto& renderer = GetEngine().Service<Platform::RendererService>().Get();
    int order = 0;
    for (const UIGraphic* graphic : GetComponentsInChildren<UIGraphic>()) {
        if (!graphic->Enabled()) continue;
        graphic->Draw(renderer, Platform::DrawOrder{_sortOrder, order++, Platform::DrawSpace::Screen});
    }
}

UIGraphic* UICanvas::Raycast(glm::vec2 screenPoint) const {
    const auto graphics = GetComponentsInChildren<UIGraphic>();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        UIGraphic* graphic = *it;
        if (graphic->Enabled() && graphic->RaycastTarget() && graphic->Contains(screenPoint)) return graphic;
    }
    return nullptr;
}
