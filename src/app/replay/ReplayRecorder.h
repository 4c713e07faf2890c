#pragma once
// Records every battle of its engine as a replay. When "Started" arrives it takes
// down what the battle starts from (at the end of that frame, so the frame is
// whole): the level and stage, the player's upgrades and skins, the clock and
// both random generators exactly, and every building of the stage. Then, frame
// by frame, what no seed decides: each send order of each side (every order
// passes through Building::SendTo), the frame each bot's calculation was taken
// up in (the window collects them as their workers finish), changes of the
// frame step, and a player leaving. It ends with the outcome when the battle
// stops, or when told to (a frame limit, the game closing mid-battle).
//
// The recorder is bound as the bots' decision timing; it never dictates it, so a
// recorded battle runs exactly as an unrecorded one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/replay/ReplayFile.h"
#include "bots/v3/IDecisionTiming.h"
#include "flow/StopType.h"
#include "platform/Component.h"
#include "platform/Event.h"

class Building;
class GameplayController;
class LevelController;

namespace Platform {
class Scene;
}

namespace App {

class BattleTally;

class ReplayRecorder : public Platform::Component, public Tessel::Bot::V3::IDecisionTiming {
public:
    explicit ReplayRecorder(std::string origin = REPLAY_FROM_WINDOW);
    ~ReplayRecorder() override;

    // Adds a recorder to the scene and binds it as the bots' timing.
    static ReplayRecorder& Add(Platform::Scene& scene, std::string origin);

    // A bot with this preset plays the player's side; on playback it decides again.
    void SetPlayerBot(std::string preset) { _playerBot = std::move(preset); }
    // Each finished battle is written there, the folder keeping the newest few;
    // empty (the default): battles are only kept in memory.
    void SetFolder(std::filesystem::path folder) { _folder = std::move(folder); }

    // Ends the battle under way now: the end record holds the state after the last
    // frame. Nothing happens when no battle is being recorded.
    void Finish();
    // The last battle that ended.
    const std::optional<Replay>& LastReplay() const { return _last; }
    Platform::Event<const Replay&>& Finished() { return _finished; }

    std::optional<int> CollectAfterFrames(PlayerType owner) override;
    void Collected(PlayerType owner, int frames) override;

protected:
    void Inject(Platform::Container& container) override;
    void Awake() override;
    void OnDestroy() override;

private:
    struct Recording;

    void OnStarted();
    void BeginRecording();
    void TakeDownBattlefield(Recording& recording);
    int Frame() const;
    int IndexOf(const Building& building) const;
    void OnSendOrdered(Building& source, Building& target);
    void OnFrameStart();
    void OnEndOfFrame();
    void OnGameStopped(StopType type);
    void End();

    std::string _origin;
    std::string _playerBot;
    std::filesystem::path _folder;
    GameplayController* _gameplay = nullptr;
    LevelController* _levels = nullptr;
    bool _startPending = false;
    std::unique_ptr<Recording> _recording;
    std::optional<Replay> _last;
    Platform::Event<const Replay&> _finished;
    std::vector<Platform::Subscription> _subscriptions;
};

}  // namespace App
