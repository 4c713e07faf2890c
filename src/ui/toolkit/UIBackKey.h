#pragma once
// Marks a screen as one the back key leaves, through its close, "not now" or
// resume button (or the first of several that is shown: "no, thanks" or
// "continue"). It sits on the screen's root object, so it counts while the
// screen is on show even when its buttons are hidden or locked; the press is
// then swallowed rather than passed to the screen underneath.
#include <vector>

#include "platform/Component.h"

class UIButton;

class UIBackKey final : public Platform::Component {
public:
    explicit UIBackKey(UIButton* button) : UIBackKey(std::vector<UIButton*>{button}) {}
    explicit UIBackKey(std::vector<UIButton*> buttons) : _buttons(std::move(buttons)) {
        SetTicks(false, false);
    }

    // Active, and every view it belongs to is shown or showing.
    bool IsOnShow() const;
    // Clicks the first of its buttons that can be clicked; false when none can.
    bool Press();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<UIButton*> _buttons;
};
