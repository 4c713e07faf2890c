#pragma once
// The part of the screen that the interface leaves to the battle: the safe area
// less the pieces kept along its edges (the HUD at the top, the banner at the
// bottom). It measures those pieces as their canvases lay them out for the
// window now, shown or not, so the battle keeps the same framing when a banner
// comes and goes and follows every change of window shape.
#include <vector>

#include "control/IFramingArea.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class UICanvas;

class UIFramingArea final : public Platform::Component, public IFramingArea {
public:
    enum class Edge { Top, Bottom };

    UIFramingArea() { SetTicks(false, false); }

    // `piece`, drawn on `canvas`, is kept clear of the battle: the battle area ends
    // at its lower edge (a piece along the top) or its upper one (along the bottom).
    void Reserve(UICanvas& canvas, Platform::GameObject& piece, Edge edge);

    Platform::ScreenRect BattleArea() const override;
    // The screen rectangle of every graphic under `piece`, shown or not; empty without any.
    static Platform::ScreenRect Cover(const Platform::GameObject& piece);

private:
    struct Piece {
        Platform::Ref<UICanvas> canvas;
        Platform::Ref<Platform::GameObject> object;
        Edge edge;
    };
    std::vector<Piece> _pieces;
};
