#pragma once
// A main bar on one screen edge: the pinned widgets in a scrolling strip that
// slides fully in (ShowFull) or out to its tab (ShowMinimal). Out, it sits at
// its size pushed out along its axis: (width, 0) for a vertical bar,
// (0, height) for a horizontal one, negated when reversed; the drawing moves
// the bar out through its own edge by that much.
#include <glm/vec2.hpp>
#include <vector>

#include "debug_overlay/ScrollRectSnapping.h"
#include "debug_overlay/View.h"

namespace Tessel::DebugTool {

class FullView;
class Widget;

class MainView : public View {
public:
    static constexpr float DEFAULT_ANIMATION_DURATION = 0.1f;  // s

    MainView(FullView& fullView, OrientationMode orientation, bool isReversed, glm::vec2 size,
             float animationDuration = DEFAULT_ANIMATION_DURATION);

    // The pinned widgets.
    int WidgetsLen() const override;
    void ShowFull() override;
    void ShowMinimal() override;
    void Hide() override;
    void Tick(double realTime) override;

    OrientationMode Orientation() const { return _orientation; }
    bool IsReversed() const { return _isReversed; }
    // The drawing measures the bar; the positions follow its size.
    void SetSize(glm::vec2 size) { _size = size; }
    glm::vec2 Size() const { return _size; }
    glm::vec2 HiddenPosition() const;
    glm::vec2 Position() const { return HiddenPosition() * _hiddenShare; }
    // 0 fully in, 1 out to its tab.
    float HiddenShare() const { return _hiddenShare; }
    bool IsAnimating() const { return _animation.IsRunning(); }
    // The pinned widgets placed in the bar when it was last shown.
    const std::vector<Widget*>& Content() const { return _content; }
    ScrollRectSnapping& Snapping() { return _snapping; }

private:
    void Show(float hiddenShare);

    FullView* _fullView;
    OrientationMode _orientation;
    bool _isReversed;
    glm::vec2 _size;
    float _animationDuration;
    float _hiddenShare = 1.0f;  // placed out at creation
    Slide<float> _animation;
    std::vector<Widget*> _content;
    ScrollRectSnapping _snapping;
    double _now = 0.0;
};

}  // namespace Tessel::DebugTool
