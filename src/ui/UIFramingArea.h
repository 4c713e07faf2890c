#pragma once
// The parts of the screen that the interface leaves to the level: the safe area
// less the pieces kept along its edges, in a battle (the HUD at the top, the
// banner at the bottom) or around battles (the menu's top and bottom pieces, the
// banner). It measures those pieces as their canvases lay them out for the
// window now, shown or not, so the framing stays put when a banner comes and
// goes and follows every change of window shape.
#include <vector>

#include "control/IFramingArea.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class UICanvas;

class UIFramingArea final : public Platform::Component, public IFramingArea {
public:
    enum class Edge { Top, Bottom };
    enum class During { Battle, AroundBattle, Both };

    UIFramingArea() { SetTicks(false, false); }

    // `piece`, drawn on `canvas`, is kept clear of the level `during` battles, around
    // them or both: the area ends at its lower edge (a piece along the top) or its
    // upper one (along the bottom).
    void Reserve(UICanvas& canvas, Platform::GameObject& piece, Edge edge, During during);

    Platform::ScreenRect BattleArea() const override { return Area(During::Battle); }
    Platform::ScreenRect AroundBattleArea() const override { return Area(During::AroundBattle); }
    // The screen rectangle of every graphic under `piece`, shown or not; empty without any.
    static Platform::ScreenRect Cover(const Platform::GameObject& piece);

private:
    struct Piece {
        Platform::Ref<UICanvas> canvas;
        Platform::Ref<Platform::GameObject> object;
        Edge edge;
        During during;
    };
    Platform::ScreenRect Area(During during) const;

    std::vector<Piece> _pieces;
};
