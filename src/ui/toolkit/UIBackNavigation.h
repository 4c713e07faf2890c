#pragma once
// What the back key (Escape, the phone's back button) does, as an engine service.
// Each screen that can be left names the button that leaves it with a UIBackKey;
// a press goes to the topmost screen on show (the highest canvas, then the one
// drawn last) and clicks its button, sound and all. A screen whose button cannot
// be pressed right now (waiting for an advert, a consent that must be given)
// swallows the press, so the screen under it is not left by mistake. With no such
// screen on show the press is unclaimed: the battle opens its pause screen.
#include <vector>

#include "platform/Event.h"

namespace Platform {
class Engine;
class Keyboard;
}  // namespace Platform
class UIBackKey;

class UIBackNavigation {
public:
    explicit UIBackNavigation(Platform::Engine& engine);
    UIBackNavigation(const UIBackNavigation&) = delete;
    UIBackNavigation& operator=(const UIBackNavigation&) = delete;

    void Add(UIBackKey& key);
    void Remove(UIBackKey& key);

    // One press of the back key, now; true when a screen on show took it.
    bool Press();
    // The screen that a press would go to, or null.
    UIBackKey* Topmost() const;

    // Raised for a press that no screen on show took.
    Platform::Event<>& Unclaimed() { return _unclaimed; }

private:
    Platform::Keyboard& _keyboard;
    std::vector<UIBackKey*> _keys;
    Platform::Event<> _unclaimed;
    Platform::Subscription _inputHook;
};
