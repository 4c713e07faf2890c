/*
 * Writes the multiplier label, falling back to the text on its own object.
 */
#include "ui/Section.h"

#include <fmt/format.h>

#include "ui/toolkit/UIText.h"

void Section::Awake() {
    if (!_multText) _multText = GetComponent<UIText>();
    if (_multText) _multText->SetText(fmt::format("{}X", _mult));
}
