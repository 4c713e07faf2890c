#pragma once
// Takes the player's rating down when a battle is abandoned: every "Break" spends
// the economy's rating loss amount of the "Rating" currency (which never goes
// below zero).
#include "platform/Component.h"

class EventUIDispatcher;

namespace Tessel::Currency {
class Currency;
class CurrencyManager;
class Economy;
}  // namespace Tessel::Currency

namespace Tessel::Rate {

class ReduceRatingOnGameBreak final : public Platform::Component {
public:
    static constexpr const char* RATING_ID = "Rating";
    static constexpr const char* BREAK_EVENT = "Break";

    ReduceRatingOnGameBreak() { SetTicks(false, false); }

    void Inject(Platform::Container& container) override;

protected:
    void OnEnable() override;

private:
    void OnBreak();

    Tessel::Currency::CurrencyManager* _currencyManager = nullptr;
    Tessel::Currency::Economy* _economy = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    Tessel::Currency::Currency* _rating = nullptr;
    bool _subscribed = false;
};

}  // namespace Tessel::Rate
