#pragma once
// The count of enemies still in play: a slider that fills as sides are eliminated
// and a label with the number of sides other than one.
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"

class ForcesBalance;
class LevelController;
class LevelInfo;
class UISlider;
class UIText;

class UIPlayersLeftBalance : public Platform::Component {
public:
    UIPlayersLeftBalance(UISlider* slider, UIText* label, std::string stringFormat = "{0} ENEMY LEFT")
        : _slider(slider), _label(label), _stringFormat(std::move(stringFormat)) {
        SetTicks(false, false);
    }

    void Inject(Platform::Container& container) override;
    // Used from the next change on.
    void OverrideStringFormat(std::string format) { _stringFormat = std::move(format); }

    void OnLevelChanged(int spawnPoints);
    void OnPlayerCountChanged(int count);

protected:
    void Awake() override;

private:
    void ShowLeft(int others);

    UISlider* _slider;
    UIText* _label;
    std::string _stringFormat;
    ForcesBalance* _forcesBalance = nullptr;
    LevelController* _levelController = nullptr;
    int _maxPlayers = 0;
    int _currentPlayers = 0;
    Platform::Subscription _levelChanged;
    Platform::Subscription _countChanged;
};
