#pragma once
// Holds a screen's buttons while an advert request it made runs, and gives them
// back when the request completes, whatever its outcome: watched, closed early,
// not available, or failed to display with nothing but its completion. Every
// screen that waits on an advert passes the callback made here as the request's
// completion, so no outcome can leave the player in front of dead buttons.
#include <functional>
#include <initializer_list>

class UIButton;

class UIAdvertWait {
public:
    UIAdvertWait() = delete;

    // Puts the buttons (null ones are skipped) in their wait state and returns the
    // completion callback: it releases them, then runs `then`.
    static std::function<void()> Hold(std::initializer_list<UIButton*> buttons,
                                      std::function<void()> then = {});
};
