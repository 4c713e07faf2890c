/*
 * While enabled, lays out and draws a tree of graphics in the Render phase and answers hit tests
 * for the input system. DrawNow runs Layout first, which fits the canvas to the viewport, places
 * the anchors and then rebuilds the horizontal layouts. Raycast walks the same depth-first list as
 * drawing, but backwards, so a finger meets the graphic painted last.
 */
#include "ui/toolkit/UICanvas.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/SafeArea.h"
#include "ui/toolkit/UIAnchor.h"
#include "ui/toolkit/UIGraphic.h"
#include "ui/toolkit/UIHorizontalLayout.h"
#include "ui/toolkit/UIInputSystem.h"

UICanvas::UICanvas(int sortOrder, glm::vec2 referenceSize)
    : _sortOrder(sortOrder),
      _referenceSize(referenceSize),
      _window{{0.0f, 0.0f}, referenceSize},
      _safe(_window) {}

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
    Platform::Engine& engine = GetEngine();
    const glm::vec2 viewport = glm::vec2(engine.Service<Platform::RendererService>().Get().ViewportSize());
    // With a size of zero the last scale and rectangles stay in place, which also keeps the
    // divisions below from dividing by zero.
    if (_referenceSize.x <= 0.0f || _referenceSize.y <= 0.0f || viewport.x <= 0.0f || viewport.y <= 0.0f) return;
    // The reference fits the safe area, so whatever was laid out for it fits there too.
    const Platform::ScreenRect safe = engine.Service<Platform::SafeArea>().Inside(viewport);
    const glm::vec2 room = safe.IsEmpty() ? viewport : safe.Size();
    // The smaller ratio wins: a 540 by 960 reference in 1080 by 2400 pixels of room gives min(2,
    // 2.5), so scale 2, and a window of that size is 540 by 1200 units.
    _scale = std::min(room.x / _referenceSize.x, room.y / _referenceSize.y);
    _window = {{0.0f, 0.0f}, viewport / _scale};
    _safe = {safe.min / _scale, safe.max / _scale};
    GetTransform().SetLocalScale(glm::vec3(_scale, _scale, 1.0f));
    GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

void UICanvas::Layout() {
    FitToViewport();
    // Parents come before their children, so a piece inside an anchored screen
    // is placed from where its screen already stands.
    for (UIAnchor* anchor : GetComponentsInChildren<UIAnchor>(true))
        anchor->Place(GetGameObject(), _safe, _window);
    for (UIHorizontalLayout* layout : GetComponentsInChildren<UIHorizontalLayout>()) layout->Rebuild();
}

void UICanvas::DrawNow() {
    Layout();
    auto& renderer = GetEngine().Service<Platform::RendererService>().Get();
    int order = 0;
    for (const UIGraphic* graphic : GetComponentsInChildren<UIGraphic>()) {
        if (!graphic->Enabled()) continue;
        // The counter rises in tree order, so within this canvas's sort layer children get a
        // higher order than their parents.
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
