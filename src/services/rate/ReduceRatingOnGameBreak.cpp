/*
 * Links the "Break" event to a cost in rating. Inject must run before OnEnable, which looks up the
 * currency and adds the handler; OnBreak then does the spending.
 */
#include "services/rate/ReduceRatingOnGameBreak.h"

#include "flow/EventUIDispatcher.h"
#include "platform/Container.h"
#include "platform/Log.h"
#include "progression/currency/CurrencyManager.h"
#include "progression/currency/Economy.h"

namespace Tessel::Rate {

void ReduceRatingOnGameBreak::Inject(Platform::Container& container) {
    const std::string name = ClassName();
    _currencyManager = container.Require<Tessel::Currency::CurrencyManager>(name);
    _economy = container.Require<Tessel::Currency::Economy>(name);
    _dispatcher = container.Require<EventUIDispatcher>(name);
}

void ReduceRatingOnGameBreak::OnEnable() {
    // OnEnable can run again after a disable; a second handler would make one break cost twice.
    if (_subscribed) return;
    _subscribed = true;
    if (_currencyManager) _rating = _currencyManager->GetCurrency(RATING_ID);
    if (!_rating) Platform::Log::Error(ClassName(), "No \"Rating\" currency; leaving a battle costs nothing");
    if (_dispatcher) _dispatcher->AddHandler(BREAK_EVENT, *this, [this] { OnBreak(); });
}

void ReduceRatingOnGameBreak::OnBreak() {
    // The amount is read at each break, so a change in the economy counts from the next one.
    // Without a rating or an economy, nothing is spent.
    if (_rating && _economy) _rating->Spend(static_cast<float>(_economy->RatingLoseAmount()));
}

}  // namespace Tessel::Rate
