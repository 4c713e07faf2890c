#pragma once
// Development aid: while debug mode is on, records every candidate a bot
// considered with its score parts and its predicted steps as a tree of named
// nodes under "Debug", which tests read and tools print. Every operation but
// Initialize does nothing while the debugger is disabled.
#include <string>
#include <vector>

#include "bots/v3/BuildingModel.h"
#include "bots/v3/Command.h"
#include "bots/v3/GroupModel.h"
#include "platform/Component.h"

class Building;

namespace Tessel::Bot::V3 {

class BotV3Debugger : public Platform::Component {
public:
    // One node of the tree; inactive nodes are the hidden parts (steps, candidates not taken).
    struct Node {
        std::string Name;
        std::string Text;
        bool Active = true;
        std::vector<Node> Children;
        const Node* Find(const std::string& name) const;
    };

    struct StateInfo {
        int Container = -1;  // index of the candidate's node under the root
        float Score = 0;
        float DeltaForce = 0;
        float DeltaForceWithFactor = 0;
        float DeltaBuildings = 0;
        float DeltaBuildingsWithFactor = 0;
        float DeltaSpawn = 0;
        float DeltaSpawnWithFactor = 0;
        float Sum = 0;
        float TargetReachTime = 0;
        float Boost = 0;
        float BoostSum = 0;
        // Balance scoring: what the other sides lost (share of the bot's forces and
        // buildings, negative when they lost) and the reply risk counted against it.
        float DeltaOpponentForce = 0;
        float DeltaOpponentBuildings = 0;
        float Reply = 0;
    };

    BotV3Debugger() { SetTicks(false, false); }

    void Initialize(bool isEnabled);
    void Clear();
    void SetNewState(const Command& command);
    void SetTarget(const Building& building);
    void SetSource(const Building& building);
    void DrawStep(float timestamp, const std::vector<GroupModel>& groups, const std::vector<BuildingModel>& models);
    void SetFullScore(float score);
    void SetReachTime(float targetReachTime, float boost, float boostSum);
    void SetScores(float deltaForce, float presetForcesBalanceFactor, float deltaBuildings,
                   float presetBuildingsBalanceFactor, float deltaSpawn, float presetSpawnBalanceFactor);
    void SetBalance(float deltaOpponentForce, float deltaOpponentBuildings, float reply);
    void SetActive(int index);
    // Several candidates carried out by one decision: all marked ACTIVE, the first is the chosen one.
    void SetActive(const std::vector<int>& indices);

    bool IsEnabled() const { return _isEnabled; }
    void SetFightersInSegment(int amount) { _fightersInSegment = amount; }
    // The "Debug" node, or null while disabled.
    const Node* Root() const { return _hasContainer ? &_container : nullptr; }
    const std::vector<StateInfo>& States() const { return _states; }
    // The tree as indented lines; steps are listed only with `withSteps`.
    std::string Print(bool withSteps = false) const;

private:
    Node* Latest();
    void Reset();

    bool _isEnabled = false;
    bool _hasContainer = false;
    int _fightersInSegment = 10;
    Node _container;
    std::vector<StateInfo> _states;
};

// The label of one building model in a predicted step.
class BuildingDebug {
public:
    BuildingDebug() = delete;
    static BotV3Debugger::Node Set(const BuildingModel& model);
};

}  // namespace Tessel::Bot::V3
