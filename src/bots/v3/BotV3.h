#pragma once
// One computer opponent as the battle sees it: while a battle runs it asks its
// calculation logic for a decision at the preset's pace, with random pauses, and
// carries it out by ordering its buildings to send, one after another with
// short random delays, as a player's fingers would.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "bots/BaseBot.h"
#include "bots/v3/BotCalculationLogicV3.h"
#include "bots/v3/Command.h"
#include "extensions/AsyncFunc.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Building;

namespace Tessel::Bot::V3 {

class BotPresetV3;

class BotV3 : public Tessel::Bot::BaseBot {
public:
    // s, upper end of the default random pause before a calculation (BotPresetV3::DecisionPause).
    static constexpr float MAX_DECISION_PAUSE = 3.0f;

    explicit BotV3(PlayerType owner = PlayerType::Second);

    std::string PresetName() const override;
    void SetPreset(const BasePreset* preset) override;
    void Initialize() override;
    void SetBuildings(const std::vector<Building*>& buildings) override;
    void Stop() override;
    PlayerType Owner() const override { return _owner; }

    bool IsReadyForNextDecision() const;
    // Whether any building of the bot's list is its own.
    bool OwnsABuilding() const;
    void ExecuteDecision(const Decision& decision);
    void Move(const std::vector<Building*>& sources, Building& target);

    void SetOwner(PlayerType owner) { _owner = owner; }
    void SetSendingDelay(glm::vec2 delay) { _sendingDelay = delay; }
    void SetStartCalculationDelay(float seconds) { _startCalculationDelay = seconds; }
    bool IsDeciding() const { return _decisionRoutine.IsProcessing(); }
    // Send orders given and decisions carried out since the component was made.
    int SendCount() const { return _sendCount; }
    int DecisionCount() const { return _decisionCount; }
    float LastCalculationTimestamp() const { return _lastCalculationTimestamp; }

protected:
    void Awake() override;

private:
    Platform::Routine MakeDecision();
    Platform::Routine MoveRoutine(std::vector<Platform::Ref<Building>> sources, Platform::Ref<Building> target);
    float Now() const;

    PlayerType _owner;
    glm::vec2 _sendingDelay{0.1f, 0.5f};
    float _startCalculationDelay = 1.0f;
    float _lastCalculationTimestamp = 0;
    const BotPresetV3* _preset = nullptr;
    BotCalculationLogicV3* _logic = nullptr;
    std::optional<BotCalculationLogicV3::Pending> _pending;
    int _sendCount = 0;
    int _decisionCount = 0;
    Tessel::Extensions::AsyncFunc<> _decisionRoutine;
};

}  // namespace Tessel::Bot::V3
