#pragma once
// The level caption ("Level: 3"), refreshed on every level the level system loads.
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"

class UIText;

class UILevel : public Platform::Component {
public:
    explicit UILevel(std::string prefix = "Level: ") : _prefix(std::move(prefix)) { SetTicks(false, false); }

protected:
    void Awake() override;

private:
    void Refresh();

    std::string _prefix;
    UIText* _text = nullptr;
    Platform::Subscription _levelLoaded;
};
