/*
 * Builds a tree of text nodes alongside a parallel list of score records. SetNewState opens a
 * candidate by adding to both, and the calls for markers, steps and scores that follow write to
 * the newest candidate, so they must come before the next SetNewState. SetActive then decides
 * which candidates stay visible, and Print walks the tree recursively. Latest is the shared gate:
 * it gives null while disabled or before the first candidate, which turns those calls into no-ops.
 */
#include "bots/v3/BotV3Debugger.h"

#include <algorithm>

#include <fmt/format.h>

#include "battlefield/Building.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace Tessel::Bot::V3 {

namespace {
constexpr const char* COMPONENT = "BotV3Debugger";

void PrintNode(const BotV3Debugger::Node& node, int depth, bool withSteps, std::string& out) {
    out += fmt::format("{:{}}{}{}\n", "", depth * 2, node.Name, node.Active ? "" : " (hidden)");
    if (!node.Text.empty()) {
        std::string text = node.Text;
        // Each newline grows from one character to two, so the search resumes at + 2, just past
        // the inserted text: "Owner: A\nAmount: 5" prints as "Owner: A; Amount: 5".
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.replace(at, 1, "; ");
        out += fmt::format("{:{}}  {}\n", "", depth * 2, text);
    }
    for (const BotV3Debugger::Node& child : node.Children) {
        // Under the root (depth 0) an inactive child is a candidate not taken, which is still
        // printed as hidden. Deeper down an inactive child is a predicted step, left out together
        // with its subtree unless asked for.
        const bool isStep = !child.Active && depth >= 1;
        if (isStep && !withSteps) continue;
        PrintNode(child, depth + 1, withSteps, out);
    }
}

BotV3Debugger::Node Marker(const char* name, const Building& building) {
    const glm::vec3 p = building.GetTransform().Position();
    return {name, fmt::format("{} at ({}, {})", building.GetGameObject().Name(), p.x, p.y), true, {}};
}
}  // namespace

const BotV3Debugger::Node* BotV3Debugger::Node::Find(const std::string& name) const {
    for (const Node& child : Children)
        if (child.Name == name) return &child;
    return nullptr;
}

void BotV3Debugger::Reset() {
    _states.clear();
    _container = Node{"Debug", {}, true, {}};
    // Root returns null and Print an empty string when this is false, so disabling through
    // Initialize also drops what was recorded.
    _hasContainer = _isEnabled;
}

void BotV3Debugger::Initialize(bool isEnabled) {
    _isEnabled = isEnabled;
    Reset();
}

void BotV3Debugger::Clear() {
    if (_isEnabled) Reset();
}

BotV3Debugger::Node* BotV3Debugger::Latest() {
    if (!_isEnabled || _states.empty()) return nullptr;
    // The pointer goes into a vector that SetNewState grows, so it must not be kept across that
    // call.
    return &_container.Children[static_cast<std::size_t>(_states.back().Container)];
}

void BotV3Debugger::SetNewState(const Command& command) {
    if (!_isEnabled) return;
    // The number is taken before the record is added, so the first candidate is named "0 ..." and
    // the number matches the index SetActive expects.
    _container.Children.push_back(Node{fmt::format("{} {}", _states.size(), ToString(command.Type)), {}, true, {}});
    StateInfo info;
    info.Container = static_cast<int>(_container.Children.size()) - 1;
    _states.push_back(info);
}

void BotV3Debugger::SetTarget(const Building& building) {
    if (Node* latest = Latest()) latest->Children.push_back(Marker("Target", building));
}

void BotV3Debugger::SetSource(const Building& building) {
    if (Node* latest = Latest()) latest->Children.push_back(Marker("Source", building));
}

void BotV3Debugger::DrawStep(float timestamp, const std::vector<GroupModel>& groups,
                             const std::vector<BuildingModel>& models) {
    Node* latest = Latest();
    if (!latest) return;
    // Created inactive so that Print can tell it from the candidate's Target and Source markers.
    // Its own children are active and appear whenever the step does.
    Node step{fmt::format("{}", timestamp), {}, false, {}};
    for (const BuildingModel& model : models) step.Children.push_back(BuildingDebug::Set(model));
    for (const GroupModel& group : groups) {
        for (const GroupModel::Segment& segment : group.GenerateSegments(_fightersInSegment)) {
            step.Children.push_back(Node{
                "VisualSegment",
                fmt::format("Owner: {}\nCenter: ({}, {})\nAngle: {}\nHeight: {}\nWidth: {}\nAmount: {}",
                            ToString(group.Owner), segment.Center.x, segment.Center.y, segment.Angle, segment.Height,
                            segment.Width, segment.Amount),
                true,
                {}});
        }
    }
    latest->Children.push_back(std::move(step));
}

void BotV3Debugger::SetFullScore(float score) {
    Node* latest = Latest();
    if (!latest) return;
    // The score becomes part of the name, for example "0 Move" turns into "0 Move 0.1235", so a
    // later Find needs the longer name. A second call would append another score.
    latest->Name += fmt::format(" {:.4f}", score);
    _states.back().Score = score;
}

void BotV3Debugger::SetReachTime(float targetReachTime, float boost, float boostSum) {
    if (!Latest()) return;
    StateInfo& info = _states.back();
    info.TargetReachTime = targetReachTime;
    info.Boost = boost;
    info.BoostSum = boostSum;
}

void BotV3Debugger::SetScores(float deltaForce, float presetForcesBalanceFactor, float deltaBuildings,
                              float presetBuildingsBalanceFactor, float deltaSpawn, float presetSpawnBalanceFactor) {
    if (!Latest()) return;
    StateInfo& info = _states.back();
    info.DeltaForce = deltaForce;
    info.DeltaForceWithFactor = presetForcesBalanceFactor;
    info.DeltaBuildings = deltaBuildings;
    info.DeltaBuildingsWithFactor = presetBuildingsBalanceFactor;
    info.DeltaSpawn = deltaSpawn;
    info.DeltaSpawnWithFactor = presetSpawnBalanceFactor;
    // The factor arguments are added as given, without multiplying by the raw deltas: 0.5, 0.2 and
    // -0.1 give 0.6.
    info.Sum = presetForcesBalanceFactor + presetBuildingsBalanceFactor + presetSpawnBalanceFactor;
}

void BotV3Debugger::SetBalance(float deltaOpponentForce, float deltaOpponentBuildings, float reply) {
    if (!Latest()) return;
    StateInfo& info = _states.back();
    info.DeltaOpponentForce = deltaOpponentForce;
    info.DeltaOpponentBuildings = deltaOpponentBuildings;
    info.Reply = reply;
}

void BotV3Debugger::SetActive(int index) { SetActive(std::vector<int>{index}); }

void BotV3Debugger::SetActive(const std::vector<int>& indices) {
    if (!_isEnabled) return;
    for (std::size_t i = 0; i < _states.size(); ++i) {
        Node& node = _container.Children[static_cast<std::size_t>(_states[i].Container)];
        // Every candidate is set again, so one missing from the list becomes hidden, and an empty
        // list hides them all. An index beyond the recorded candidates matches nothing.
        node.Active = std::find(indices.begin(), indices.end(), static_cast<int>(i)) != indices.end();
        if (node.Active) node.Name += " ACTIVE";
    }
    Platform::Log::Info(COMPONENT, "Calculation Done");
}

std::string BotV3Debugger::Print(bool withSteps) const {
    std::string out;
    if (_hasContainer) PrintNode(_container, 0, withSteps, out);
    return out;
}

BotV3Debugger::Node BuildingDebug::Set(const BuildingModel& model) {
    // A building at or over its limit shows no current growth: 20 units with a limit of 20 and a
    // rate of 1.5 give Rate 1.5 but CurrentRate 0.
    const float currentRate = model.CurrentPopulation >= model.SpawnLimit ? 0.0f : model.SpawnRate;
    return BotV3Debugger::Node{"BuildingDebug",
                               fmt::format("Owner: {}\nAmount: {}\nLimit: {}\nRate: {}\nCurrentRate: {}",
                                           ToString(model.Owner), model.CurrentPopulation, model.SpawnLimit,
                                           model.SpawnRate, currentRate),
                               true,
                               {}};
}

}  // namespace Tessel::Bot::V3
