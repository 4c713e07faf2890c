#pragma once
// Marks a screen as one the back key leaves, through `button` (its close, "not
// now" or resume button). It sits on the screen's root object, so it counts while
// the screen is on show even when the button itself is hidden or locked; the
// press is then swallowed rather than passed to the screen underneath.
#include "platform/Component.h"

class UIButton;

class UIBackKey final : public Platform::Component {
public:
    explicit UIBackKey(UIButton* button) : _button(button) { SetTicks(false, false); }

    UIButton* Button() const { return _button; }
    // Active, and every view it belongs to is shown or showing.
    bool IsOnShow() const;
    // Clicks the button when it can be clicked.
    bool Press();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    UIButton* _button;
};
