#pragma once
// The menu's button that opens the reward box: it raises "OpenFillbox".
#include "ui/toolkit/UIEventButton.h"

class RecieveFillboxButton final : public UIEventButton {
public:
    static constexpr const char* OPEN_EVENT = "OpenFillbox";

    RecieveFillboxButton() : UIEventButton(OPEN_EVENT) {}
};
