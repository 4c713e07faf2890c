#pragma once
// Stands where the touch input stands in the window's scene and gives the
// recorded player's orders from the same place in the frame: sends in Update
// (where the input sends on release), leaving the battle in the Input phase
// (where the interface handles its buttons). Made after the main scene's
// services and before the level, as the input is, so everything that updates
// before or after the input does so here too.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"

class Building;

namespace App {

class ReplayInput : public Platform::Component {
public:
    struct Send {
        Building* source = nullptr;
        Building* target = nullptr;
    };

    // What the coming frame gives; taken in that frame.
    void Queue(std::vector<Send> sends, bool leave);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<Send> _sends;
    bool _leave = false;
    Platform::Subscription _inputPhase;
};

}  // namespace App
