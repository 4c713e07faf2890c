#pragma once
// The tuning of one bot difficulty: decision pace, prediction horizon, score
// weights and move limits. Read from content/bots/presets.json; the constructor
// holds the defaults of a new preset.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "bots/BasePreset.h"

namespace Tessel::Bot::V3 {

class BotPresetV3 : public BasePreset {
public:
    // How a predicted end state is scored.
    enum class Scoring {
        // The bot's own gain in forces and buildings, moves onto neutral buildings
        // doubled (the original rule).
        Gain,
        // The bot's forces and buildings against those of the other sides, towers in
        // the prediction, the reply an emptied building invites counted against it.
        Balance,
    };

    explicit BotPresetV3(std::string name = "") : BasePreset(std::move(name)) {}

    // Never throws: each problem is "<file>: <field>: <problem>" and the field keeps its default.
    static BotPresetV3 FromJson(const nlohmann::json& record, const std::string& file,
                                std::vector<std::string>& problems);

    float WaitTimeBetweenDecisions() const { return _waitTimeBetweenDecisions; }
    float TraceDuration() const { return _traceDuration; }
    float StepDuration() const { return _stepDuration; }
    float ForcesBalanceFactor() const { return _forcesBalanceFactor; }
    float BuildingsBalanceFactor() const { return _buildingsBalanceFactor; }
    float SpawnBalanceFactor() const { return _spawnBalanceFactor; }
    int FightersInSegment() const { return _fightersInSegment; }
    bool IsConsiderGroupToGroupIntersection() const { return _isConsiderGroupToGroupIntersection; }
    // Rank window (x inclusive, y exclusive) of the candidate taken; best = 0.
    glm::ivec2 CommandInDecisionOrder() const { return _commandInDecisionOrder; }
    int MaxBuildingsMove() const { return _maxBuildingsMove; }
    // Most sources of an endgame attack: once more of the bot's buildings sit at
    // their cap than one move may use, one more attack on each foreign building
    // from the capped ones together (nearest first). 0 = no endgame attack.
    int EndgameMoveSources() const { return _endgameMoveSources; }
    // Weight of the growth the bot's full buildings waste, counted over one more
    // horizon against a move that leaves them full (against the start's full ones).
    float WastedGrowthFactor() const { return _wastedGrowthFactor; }
    float TargetReachedTimeBoost() const { return _targetReachedTimeBoost; }
    // Player building count below which the bot leaves the player alone; -1 = no limit.
    int AlivePlayerBuildingsLimit() const { return _alivePlayerBuildingsLimit; }
    bool IsForbiddenUpgrade() const { return _isForbiddenUpgrade; }
    Scoring ScoringMode() const { return _scoring; }
    // Balance scoring: weight of what the other sides lose against what the bot gains.
    float OpponentsFactor() const { return _opponentsFactor; }
    // Balance scoring: weight of the buildings an enemy could take back after the horizon.
    float ReplyFactor() const { return _replyFactor; }
    // Most moves carried out from one decision (the best, then the next best with other sources).
    int OrdersPerDecision() const { return _ordersPerDecision; }
    // Random pause before each decision, from x to y seconds.
    glm::vec2 DecisionPause() const { return _decisionPause; }
    // Seconds between a decision being ready and its orders going out.
    float ReactionDelay() const { return _reactionDelay; }

    // Authoring and tests.
    void SetWaitTimeBetweenDecisions(float v) { _waitTimeBetweenDecisions = v; }
    void SetTraceDuration(float v) { _traceDuration = v; }
    void SetStepDuration(float v) { _stepDuration = v; }
    void SetForcesBalanceFactor(float v) { _forcesBalanceFactor = v; }
    void SetBuildingsBalanceFactor(float v) { _buildingsBalanceFactor = v; }
    void SetSpawnBalanceFactor(float v) { _spawnBalanceFactor = v; }
    void SetFightersInSegment(int v) { _fightersInSegment = v; }
    void SetIsConsiderGroupToGroupIntersection(bool v) { _isConsiderGroupToGroupIntersection = v; }
    void SetCommandInDecisionOrder(glm::ivec2 v) { _commandInDecisionOrder = v; }
    void SetMaxBuildingsMove(int v) { _maxBuildingsMove = v; }
    void SetEndgameMoveSources(int v) { _endgameMoveSources = v; }
    void SetWastedGrowthFactor(float v) { _wastedGrowthFactor = v; }
    void SetTargetReachedTimeBoost(float v) { _targetReachedTimeBoost = v; }
    void SetAlivePlayerBuildingsLimit(int v) { _alivePlayerBuildingsLimit = v; }
    void SetIsForbiddenUpgrade(bool v) { _isForbiddenUpgrade = v; }
    void SetScoringMode(Scoring v) { _scoring = v; }
    void SetOpponentsFactor(float v) { _opponentsFactor = v; }
    void SetReplyFactor(float v) { _replyFactor = v; }
    void SetOrdersPerDecision(int v) { _ordersPerDecision = v; }
    void SetDecisionPause(glm::vec2 v) { _decisionPause = v; }
    void SetReactionDelay(float v) { _reactionDelay = v; }

private:
    float _waitTimeBetweenDecisions = 1;  // s between the starts of two calculations
    float _traceDuration = 6;             // s, prediction horizon
    float _stepDuration = 0.5f;           // s, prediction step
    float _forcesBalanceFactor = 1;
    float _buildingsBalanceFactor = 1;
    float _spawnBalanceFactor = 1;
    int _fightersInSegment = 10;
    bool _isConsiderGroupToGroupIntersection = false;
    glm::ivec2 _commandInDecisionOrder{0, 0};
    int _maxBuildingsMove = 3;
    int _endgameMoveSources = 0;
    float _wastedGrowthFactor = 0;
    float _targetReachedTimeBoost = 0;
    int _alivePlayerBuildingsLimit = -1;
    bool _isForbiddenUpgrade = false;
    Scoring _scoring = Scoring::Gain;
    float _opponentsFactor = 1;
    float _replyFactor = 0;
    int _ordersPerDecision = 1;
    glm::vec2 _decisionPause{0, 3};
    float _reactionDelay = 0;
};

}  // namespace Tessel::Bot::V3
