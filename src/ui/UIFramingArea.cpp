/*
 * Computes how much of the screen is left for the level by starting from the safe area and
 * trimming it to the inner edge of each reserved piece. Reserve only records a piece; Area does
 * the measuring, laying out the canvas first and then asking Cover for the piece's bounds. No
 * result is kept, so each query costs a fresh layout.
 */
#include "ui/UIFramingArea.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/SafeArea.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIGraphic.h"

void UIFramingArea::Reserve(UICanvas& canvas, Platform::GameObject& piece, Edge edge, During during) {
    _pieces.push_back({&canvas, &piece, edge, during});
}

Platform::ScreenRect UIFramingArea::Cover(const Platform::GameObject& piece) {
    Platform::ScreenRect cover;
    bool any = false;
    for (const UIGraphic* graphic : piece.GetComponentsInChildren<UIGraphic>(true)) {
        const auto rect = Platform::ScreenRect::FromCenter(graphic->ScreenCenter(), graphic->ScreenSize());
        // The first rectangle replaces the default one instead of joining it, or the union would
        // also take in the default's own corner.
        cover = any ? cover.Union(rect) : rect;
        any = true;
    }
    return cover;
}

Platform::ScreenRect UIFramingArea::Area(During during) const {
    Platform::Engine& engine = GetEngine();
    const glm::vec2 viewport(engine.Service<Platform::RendererService>().Get().ViewportSize());
    Platform::ScreenRect area = engine.Service<Platform::SafeArea>().Inside(viewport);
    std::vector<UICanvas*> laidOut;
    for (const Piece& piece : _pieces) {
        UICanvas* canvas = piece.canvas.Get();
        if (!canvas || !piece.object || (piece.during != during && piece.during != During::Both)) continue;
        // Current geometry, not the last frame's: the window may have just changed.
        if (std::find(laidOut.begin(), laidOut.end(), canvas) == laidOut.end()) {
            // Pieces may share a canvas, so each canvas is laid out once per query.
            canvas->Layout();
            laidOut.push_back(canvas);
        }
        const Platform::ScreenRect cover = Cover(*piece.object);
        // A piece with no graphics has no real edges to trim by.
        if (cover.IsEmpty()) continue;
        // Y grows downwards. In an area from 0 to 960, a top piece ending at 120 and a bottom
        // piece starting at 860 leave 120 to 860. Taking max and min makes the order of pieces
        // irrelevant.
        if (piece.edge == Edge::Top)
            area.min.y = std::max(area.min.y, cover.max.y);
        else
            area.max.y = std::min(area.max.y, cover.min.y);
    }
    return area;
}
