#pragma once
// Plays a recorded battle again in an engine of its own. It builds the recorded
// level and stage on a scratch preferences folder holding the recorded progress,
// puts every building of the stage, the clock and both random generators back
// exactly as they stood at the start, raises "Started" and then steps frame by
// frame at the recorded frame step: the bots decide again (their calculations
// taken up at the recorded frames), a bot on the player's side too, and a
// person's orders are given at the recorded frames from where the touch input
// gives them. Every order given is compared with the recording, so a replay
// that drifts (other content, another program) says where it began to.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/replay/ReplayFile.h"
#include "bots/v3/IDecisionTiming.h"
#include "platform/Event.h"

class Building;

namespace Platform {
class Engine;
class Scene;
}  // namespace Platform

namespace Tessel::Bot::V3 {
class BotPresetV3;
class BotV3;
}  // namespace Tessel::Bot::V3

namespace App {

class BattleTally;
class ReplayInput;
class ScratchPrefsDir;

class ReplayPlayer : private Tessel::Bot::V3::IDecisionTiming {
public:
    struct Options {
        int workers = 0;  // threads for the fighters and the bots' tasks; 0: every core
        // On the new engine before its scene is built (a window installs its renderer here).
        std::function<void(Platform::Engine&)> prepare;
        // Adds to the scene after the battle's own parts (the world pass, controls).
        std::function<void(Platform::Scene&)> decorate;
    };

    explicit ReplayPlayer(Replay replay);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Builds the battle up to its recorded start. False with `error` when it cannot
    // be played (the level is not in the list, its stage has other buildings);
    // smaller differences go to Warnings().
    bool Start(const Options& options, std::string& error);
    const std::vector<std::string>& Warnings() const { return _warnings; }

    // Plays one frame; nothing once finished.
    void Step();
    // Plays every remaining frame.
    void PlayToEnd();
    bool IsFinished() const { return _outcome.has_value(); }
    int Frame() const { return _frame; }
    const Replay& Recording() const { return _replay; }
    Platform::Engine& GetEngine() { return *_engine; }

    // Once finished: the battle as it played, and whether its end state (owners and
    // populations of every building after the same number of frames) is the recorded one.
    const BattleOutcome& Outcome() const { return *_outcome; }
    bool Matches() const;
    // The first order that differs from the recording, described; empty while none does.
    const std::string& FirstDifference() const { return _difference; }

private:
    struct ExpectedOrder {
        int frame;
        bool between;
        PlayerType side;
        int source;
        int target;
    };

    bool Boot(const Options& options, std::string& error);
    bool CheckLevel(std::string& error);
    bool AddPlayerBot(std::string& error);
    void RestoreStart();
    void RestoreBattlefield();
    void PlayFrame();
    void Verify(Building& source, Building& target);
    void QueueFrame(int frame);
    void RunBetween(int frame);
    void Finish();
    int IndexOf(const Building& building) const;

    std::optional<int> CollectAfterFrames(PlayerType owner) override;
    void Collected(PlayerType, int) override {}

    Replay _replay;
    std::vector<std::string> _warnings;
    std::unique_ptr<ScratchPrefsDir> _prefs;
    std::unique_ptr<Platform::Engine> _engine;
    std::vector<Building*> _buildings;
    ReplayInput* _input = nullptr;
    Tessel::Bot::V3::BotV3* _playerBot = nullptr;
    std::unique_ptr<Tessel::Bot::V3::BotPresetV3> _playerPreset;
    std::unique_ptr<BattleTally> _tally;
    std::map<PlayerType, std::deque<int>> _collects;
    std::deque<ExpectedOrder> _expected;
    std::size_t _nextEvent = 0;
    int _workers = 0;
    int _frame = 0;
    float _step = 1.0f / 60.0f;
    bool _initializePlayerBot = false;
    std::vector<double> _frameMs;  // the measured time of each frame
    std::string _difference;
    std::optional<BattleOutcome> _outcome;
    std::vector<Platform::Subscription> _subscriptions;
};

}  // namespace App
