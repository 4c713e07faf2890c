#pragma once
// The brain of one computer opponent. Asked for a decision, it snapshots the
// battlefield on the main thread, then lists and scores every candidate move on a
// background task, and picks one of the best within the preset's rank window.
//
// Collection (ResultCollection): headless, the result of a calculation is taken
// a fixed number of frames after it started (waiting for the worker if it is
// late), never "whenever the worker happens to finish", so a seeded battle plays
// the same with any number of workers. The window takes it in the first frame
// after the worker is done and never waits. The rank is drawn on the main thread
// at collection.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battlefield/PlayerType.h"
#include "bots/v3/BotPresetV3.h"
#include "bots/v3/BotScoring.h"
#include "bots/v3/Command.h"
#include "bots/v3/State.h"
#include "bots/v3/WorldSnapshot.h"
#include "platform/Component.h"
#include "platform/TaskPool.h"

class Building;

namespace Tessel::Bot::V3 {

class BotV3Debugger;

class BotCalculationLogicV3 : public Platform::Component {
public:
    static constexpr int DEFAULT_COLLECT_AFTER_FRAMES = 4;

    // The orders of one rank: the chosen command first, then the further orders
    // of the same decision, with their indexes among the candidates.
    struct Choice {
        std::vector<int> Indexes;
        std::vector<Command> Commands;
    };
    // What the candidate step hands back from the worker: everything but the draw
    // of the rank, which takes the battle's random numbers and so happens on the
    // main thread. The worker ranks the candidates and prepares the orders of every
    // rank the preset's window can draw; the full candidate lists stay (and are
    // freed) on the worker, so the main thread takes up a handful of records.
    struct Evaluation {
        int Candidates = 0;       // scored
        glm::ivec2 Window{0, 0};  // the preset's rank window
        int FirstRank = 0;        // of Choices[0]
        std::vector<Choice> Choices;
        std::string Error;  // empty on success
    };

    struct Result {
        Decision Value;
        std::vector<Decision> More;  // further orders of the same decision (OrdersPerDecision)
        std::string Error;           // empty on success
        bool Ok() const { return Error.empty(); }
    };

    // One calculation under way.
    class Pending {
    public:
        // Polled once a frame; true in the frame the result is to be collected.
        bool IsCompleted(std::int64_t frame) const {
            if (!_whenReady) return frame >= _readyFrame;
            return frame > _startFrame && (_inline || !_task.Valid() || _task.IsDone());
        }
        // The frame IsCompleted first held, noted by the bot that polls it.
        void MarkCompleted(std::int64_t frame) {
            if (_completedFrame < 0) _completedFrame = frame;
        }

    private:
        friend class BotCalculationLogicV3;
        Platform::TaskHandle<Evaluation> _task;
        std::optional<Evaluation> _inline;  // debug mode and set-up failures
        std::int64_t _startFrame = 0;
        std::int64_t _readyFrame = 0;
        bool _whenReady = false;
        std::int64_t _completedFrame = -1;
    };

    BotCalculationLogicV3() { SetTicks(false, false); }

    void SetDebugEnabled(bool enabled) { _isDebugEnabled = enabled; }
    bool IsDebugEnabled() const { return _isDebugEnabled; }
    void SetCollectAfterFrames(int frames) { _collectAfterFrames = frames < 0 ? 0 : frames; }

    // The preset outlives the battle (the bot initialiser owns it).
    void SetPreset(const BotPresetV3* preset) { _preset = preset; }
    const BotPresetV3* Preset() const { return _preset; }
    void Initialize(PlayerType owner, const std::vector<Building*>& buildings);
    PlayerType Owner() const { return _owner; }
    const std::vector<Building*>& Buildings() const { return _buildings; }

    // Starts a calculation; poll IsCompleted once per frame, then Collect.
    Pending Calculate();
    // The decision, or the error the calculation ended with.
    Result Collect(Pending& pending);

    State GenerateStartState() const;
    int GetBuildingId(const Building* building) const;
    // Throws CalculationError for a model whose id is not in the building list.
    Decision ConvertToDecision(const Command& command) const;

    // The scoring rules with this bot's owner, preset and current battlefield.
    BotScoring MakeScoring(BotV3Debugger* debugger = nullptr);
    // Paths and growth per owner are fixed while a battle runs but may change
    // between battles (upgrades), so they are read again at the first decision
    // after this.
    void BeginBattle() { _world.reset(); }

protected:
    void Awake() override;

private:
    static Evaluation Evaluate(const BotScoring& scoring, const State& startState, PlayerType owner,
                               const std::vector<Building*>& buildings, const ParallelLoop& loop = {});
    // The orders for each rank that PickRank can draw from `sorted`.
    static void PrepareChoices(Evaluation& evaluation, const std::vector<BotScoring::ScoredCommand>& sorted,
                               const std::vector<Command>& commands, const BotPresetV3& preset);

    bool _isDebugEnabled = false;
    int _collectAfterFrames = DEFAULT_COLLECT_AFTER_FRAMES;
    const BotPresetV3* _preset = nullptr;
    std::vector<Building*> _buildings;
    PlayerType _owner = PlayerType::Second;
    BotV3Debugger* _debugger = nullptr;
    std::shared_ptr<const StaticWorld> _world;  // of the battle under way
};

}  // namespace Tessel::Bot::V3
