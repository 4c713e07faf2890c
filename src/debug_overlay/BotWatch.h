#pragma once
// Follows one computer side's reasoning for the bot window. Watching a side
// turns its bot's debug mode on (the bot debugger then records every candidate,
// its score parts and predicted steps, and the calculation runs on the main
// thread while watched); after each decision the watch keeps a copy of the tree
// so the window shows the last complete decision while the next one is worked
// out. Unwatching turns debug mode off again.
#include <optional>
#include <string>
#include <vector>

#include "battlefield/PlayerType.h"
#include "bots/v3/BotV3Debugger.h"
#include "platform/Ref.h"

namespace Platform {
class Engine;
}
namespace Tessel::Bot::V3 {
class BotV3;
}

namespace Tessel::DebugTool {

class BotWatch {
public:
    struct Decision {
        int Number = 0;     // the bot's decision count when it was made
        float Time = 0.0f;  // game time of the calculation's start
        std::string Preset;
        Bot::V3::BotV3Debugger::Node Tree;
        std::vector<Bot::V3::BotV3Debugger::StateInfo> States;
        int Chosen = -1;  // index into States, -1 when none was marked
    };

    explicit BotWatch(Platform::Engine& engine) : _engine(&engine) {}
    ~BotWatch() { Watch(std::nullopt); }
    BotWatch(const BotWatch&) = delete;
    BotWatch& operator=(const BotWatch&) = delete;

    // The computer sides that have a bot, in side order.
    std::vector<PlayerType> Sides();
    // Whether the side's bot is deciding now (its battle runs).
    bool IsDeciding(PlayerType side);
    void Watch(std::optional<PlayerType> side);
    std::optional<PlayerType> Watched() const { return _watched; }
    // Call once a frame; copies the tree after each new decision.
    void Update();
    const std::optional<Decision>& Last() const { return _last; }

private:
    Bot::V3::BotV3* Find(PlayerType side);
    void SetDebug(Bot::V3::BotV3& bot, bool enabled);

    Platform::Engine* _engine;
    std::vector<Platform::Ref<Bot::V3::BotV3>> _bots;
    std::optional<PlayerType> _watched;
    Platform::Ref<Bot::V3::BotV3> _watchedBot;
    int _seenDecisions = -1;
    std::optional<Decision> _last;
};

}  // namespace Tessel::DebugTool
