/*
 * Turns two events into a slider and a caption. A level change sets the starting number of sides
 * from the current stage's spawn points, and each later player count is measured against it. The
 * caption shows one side fewer than the count.
 */
#include "ui/UIPlayersLeftBalance.h"

#include <fmt/format.h>

#include "battlefield/ForcesBalance.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/Stage.h"
#include "platform/Container.h"
#include "platform/Log.h"
#include "ui/toolkit/UISlider.h"
#include "ui/toolkit/UIText.h"

void UIPlayersLeftBalance::Inject(Platform::Container& container) {
    _forcesBalance = container.Resolve<ForcesBalance>();
    _levelController = container.Resolve<LevelController>();
}

void UIPlayersLeftBalance::Awake() {
    if (_levelController)
        _levelChanged.Reset(_levelController->LevelChanged(), [this](LevelInfo& level) {
            const Stage* stage = level.CurrentStage();
            OnLevelChanged(stage ? static_cast<int>(stage->Spawns().size()) : 0);
        });
    if (_forcesBalance)
        _countChanged.Reset(_forcesBalance->PlayerCountChanged(), [this](int count) { OnPlayerCountChanged(count); });
}

void UIPlayersLeftBalance::OnLevelChanged(int spawnPoints) {
    _maxPlayers = _currentPlayers = spawnPoints;
    if (_slider) {
        _slider->SetMaxValue(static_cast<float>(_maxPlayers));
        _slider->SetValue(1.0f);
    }
    ShowLeft(_currentPlayers - 1);
}

void UIPlayersLeftBalance::OnPlayerCountChanged(int count) {
    _currentPlayers = count;
    // With 5 sides at the start and 3 left this gives 3, and with 1 left it gives 5, the slider's
    // maximum. A full count gives 1, the value OnLevelChanged sets.
    if (_slider) _slider->SetValue(static_cast<float>(_maxPlayers - count + 1));
    ShowLeft(count - 1);
}

void UIPlayersLeftBalance::ShowLeft(int others) {
    if (!_label) return;
    // The format can be replaced at run time, so a bad one throws here; the bare number is shown
    // instead.
    try {
        _label->SetText(fmt::format(fmt::runtime(_stringFormat), others));
    } catch (const fmt::format_error&) {
        Platform::Log::Warning(ClassName(), "Bad caption format \"" + _stringFormat + "\"");
        _label->SetText(std::to_string(others));
    }
}
