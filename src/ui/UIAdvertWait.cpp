/*
 * Puts buttons into their wait state and packs their release into a callback, which must run for
 * them to come back.
 */
#include "ui/UIAdvertWait.h"

#include <vector>

#include "platform/Ref.h"
#include "ui/toolkit/UIButton.h"

std::function<void()> UIAdvertWait::Hold(std::initializer_list<UIButton*> buttons,
                                         std::function<void()> then) {
    std::vector<Platform::Ref<UIButton>> held;
    for (UIButton* button : buttons) {
        if (!button) continue;
        button->SetWaiting(true);
        held.emplace_back(button);
    }
    return [held = std::move(held), then = std::move(then)] {
        // A screen destroyed meanwhile reads as null here.
        for (const Platform::Ref<UIButton>& button : held)
            if (button) button->SetWaiting(false);
        // Runs after the release, so `then` may hold the same buttons again.
        if (then) then();
    };
}
