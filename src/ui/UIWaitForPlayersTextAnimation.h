#pragma once
// "WAIT FOR PLAYERS..." with one white dot moving left to right, for as long as
// its object lives.
#include <string>

#include "platform/Component.h"

class UIText;

class UIWaitForPlayersTextAnimation : public Platform::Component {
public:
    explicit UIWaitForPlayersTextAnimation(UIText* text, float delay = 0.1f) : _text(text), _delay(delay) {
        SetTicks(false, false);
    }

    void SetText(std::string text) { TEXT = std::move(text); }

    // The caption with the dot at `step` (0 to 2) highlighted.
    std::string Frame(int step) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    UIText* _text;
    float _delay;
    std::string TEXT = "WAIT FOR PLAYERS";
};
