/*
 * Writes the caption anew each time the component is enabled, using 5 when the container has no
 * economy.
 */
#include "ui/UIRaitingAmountSetter.h"

#include <fmt/format.h>

#include "platform/Container.h"
#include "progression/currency/Economy.h"
#include "ui/toolkit/UIText.h"

void UIRaitingAmountSetter::Inject(Platform::Container& container) {
    _economy = container.Resolve<Tessel::Currency::Economy>();
}

void UIRaitingAmountSetter::OnEnable() {
    if (auto* text = GetComponent<UIText>())
        text->SetText(fmt::format("-{}<sprite=0>", _economy ? _economy->RatingLoseAmount() : 5));
}
