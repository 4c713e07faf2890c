#pragma once
// The rating a player loses by leaving a battle, as a caption: "-5<sprite=0>".
#include "platform/Component.h"

namespace Tessel::Currency {
class Economy;
}

class UIRaitingAmountSetter : public Platform::Component {
public:
    UIRaitingAmountSetter() { SetTicks(false, false); }
    void Inject(Platform::Container& container) override;

protected:
    void OnEnable() override;

private:
    Tessel::Currency::Economy* _economy = nullptr;
};
