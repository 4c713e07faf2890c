/*
 * Writes the prefix and the level system's formatted number into the text on the same object, once
 * on waking and again after each load.
 */
#include "ui/UILevel.h"

#include "flow/LevelSystem.h"
#include "platform/Log.h"
#include "ui/toolkit/UIText.h"

void UILevel::Awake() {
    _text = GetComponent<UIText>();
    LevelSystem* levels = LevelSystem::Instance();
    if (!levels) {
        Platform::Log::Warning(ClassName(), "No level system: the caption stays empty");
        return;
    }
    _levelLoaded.Reset(levels->LevelLoaded(), [this](const Level&) { Refresh(); });
    // A level loaded before the subscription sends no event here, so the caption is filled once by
    // hand.
    Refresh();
}

void UILevel::Refresh() {
    LevelSystem* levels = LevelSystem::Instance();
    if (_text && levels) _text->SetText(_prefix + levels->LevelNumPretty());
}
