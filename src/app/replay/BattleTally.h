#pragma once
// Counts one battle the way `simulate` reports it, for battles that `simulate`
// does not run (the window's, and their replays): from the frame the battle
// starts in to the end of the frame it stops in, the captures and send orders
// of the stage's buildings per side, the duration, the winner and the hash of
// the end state.
#include <array>
#include <optional>
#include <vector>

#include "app/SimulateCommand.h"
#include "flow/StopType.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class Building;

namespace Platform {
class Engine;
}

namespace App {

class BattleTally {
public:
    // `buildings`: the current stage's, which the battle is fought over.
    BattleTally(Platform::Engine& engine, const std::vector<Building*>& buildings);

    bool HasStarted() const { return _startFrame.has_value(); }
    bool HasStopped() const { return _stop.has_value(); }
    // Once the battle has stopped and its frame ended, or Finish was called.
    bool IsFinished() const { return _outcome.has_value(); }
    // Ends the count now (a frame limit, an interrupted battle) unless it has ended.
    const BattleOutcome& Finish();

private:
    int IndexOf(const Building& building) const;
    void OnEndOfFrame();

    Platform::Engine& _engine;
    std::vector<Platform::Ref<Building>> _buildings;
    std::vector<Building*> _raw;  // the same buildings, for finding a building's index
    std::vector<PlayerType> _sides;  // of the stage at the start, neutral left out
    std::optional<std::int64_t> _startFrame;
    double _startTime = 0;
    bool _presetPending = false;
    std::string _preset;
    std::optional<StopType> _stop;
    std::array<int, PLAYER_TYPE_COUNT> _captures{};
    std::array<int, PLAYER_TYPE_COUNT> _sends{};
    std::optional<BattleOutcome> _outcome;
    std::vector<Platform::Subscription> _subscriptions;
};

}  // namespace App
