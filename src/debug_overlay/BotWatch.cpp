/*
 * Finds the bots in the loaded scenes and copies the finished decisions of the one being watched.
 * Sides() keeps a cached list of bots that Find() and IsDeciding() rely on, and Watch() moves
 * debug mode from the old bot to the new. Update() then compares the bot's decision count with
 * `_seenDecisions` and takes a copy when it has changed, first picking up a replacement if the
 * watched bot is gone.
 */
#include "debug_overlay/BotWatch.h"

#include <algorithm>

#include "bots/v3/BotCalculationLogicV3.h"
#include "bots/v3/BotV3.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace Tessel::DebugTool {

using Bot::V3::BotCalculationLogicV3;
using Bot::V3::BotV3;
using Bot::V3::BotV3Debugger;

namespace {
bool Live(const Platform::Ref<BotV3>& bot) { return bot.Get() != nullptr; }
}  // namespace

std::vector<PlayerType> BotWatch::Sides() {
    // Bots come and go with their scene; look again once one is gone or none is known.
    if (_bots.empty() || !std::all_of(_bots.begin(), _bots.end(), Live)) {
        _bots.clear();
        for (Platform::Scene* scene : _engine->Scenes().LoadedScenes())
            for (Platform::GameObject* root : scene->Roots())
                for (BotV3* bot : root->GetComponentsInChildren<BotV3>()) _bots.emplace_back(bot);
        // Sorting by owner gives the side order that callers get, whatever order the scenes hold
        // the bots in.
        std::sort(_bots.begin(), _bots.end(),
                  [](const auto& a, const auto& b) { return a->Owner() < b->Owner(); });
    }
    std::vector<PlayerType> sides;
    for (const auto& bot : _bots) sides.push_back(bot->Owner());
    return sides;
}

BotV3* BotWatch::Find(PlayerType side) {
    // Called for its refresh of `_bots`, not its result: the loop below dereferences each entry,
    // so dead ones must be gone first.
    Sides();
    for (const auto& bot : _bots)
        if (bot->Owner() == side) return bot.Get();
    return nullptr;
}

bool BotWatch::IsDeciding(PlayerType side) {
    BotV3* bot = Find(side);
    return bot && bot->IsDeciding();
}

void BotWatch::SetDebug(BotV3& bot, bool enabled) {
    auto* logic = bot.GetComponent<BotCalculationLogicV3>();
    auto* debugger = bot.GetComponent<BotV3Debugger>();
    if (logic) logic->SetDebugEnabled(enabled);
    // The debugger keeps what the logic tells it at the next battle start; tell it now too.
    if (debugger) debugger->Initialize(enabled);
}

void BotWatch::Watch(std::optional<PlayerType> side) {
    // Nothing to do when the same side is watched and its bot still lives, or when nothing is
    // watched and nothing is asked for. The same side with a lost bot goes on, to look for a new
    // one.
    if (side == _watched && (!side || _watchedBot)) return;
    if (BotV3* previous = _watchedBot.Get()) SetDebug(*previous, false);
    _watchedBot.Reset();
    _watched = side;
    _last.reset();
    _seenDecisions = -1;
    if (!side) return;
    if (BotV3* bot = Find(*side)) {
        _watchedBot.Reset(bot);
        SetDebug(*bot, true);
        // Starting from the current count skips decisions made before debug mode was on; the first
        // copy comes with the next decision.
        _seenDecisions = bot->DecisionCount();
    }
}

void BotWatch::Update() {
    if (!_watched) return;
    BotV3* bot = _watchedBot.Get();
    if (!bot) {
        // The scene was built again: follow the same side's new bot.
        const auto side = _watched;
        _watched.reset();
        Watch(side);
        bot = _watchedBot.Get();
        // No bot for the side yet: Watch() has kept the side in `_watched`, so the search is
        // repeated on the next call.
        if (!bot) return;
    }
    if (bot->DecisionCount() == _seenDecisions) return;
    // Marked as seen before the debugger is checked, so a decision without a recorded tree is
    // skipped, not retried each frame.
    _seenDecisions = bot->DecisionCount();
    const auto* debugger = bot->GetComponent<BotV3Debugger>();
    if (!debugger || !debugger->Root()) return;
    Decision decision;
    decision.Number = _seenDecisions;
    decision.Time = bot->LastCalculationTimestamp();
    decision.Preset = bot->PresetName();
    decision.Tree = *debugger->Root();
    decision.States = debugger->States();
    // A state counts as chosen when its container is a valid index into the root's children and
    // that child is active. There is no early exit, so if states 1 and 4 both qualify, 4 is kept.
    for (std::size_t i = 0; i < decision.States.size(); ++i) {
        const int container = decision.States[i].Container;
        if (container >= 0 && static_cast<std::size_t>(container) < decision.Tree.Children.size() &&
            decision.Tree.Children[static_cast<std::size_t>(container)].Active)
            decision.Chosen = static_cast<int>(i);
    }
    _last = std::move(decision);
}

}  // namespace Tessel::DebugTool
