#pragma once
// The bot window: pick a computer side and read its last decision as the bot
// debugger's tree: every candidate with its score parts (the chosen one marked),
// and for the selected candidate its target, sources and predicted steps.
#include "debug_overlay/BotWatch.h"

namespace Platform {
class Engine;
}

namespace Tessel::DebugTool {

class BotWindow {
public:
    explicit BotWindow(Platform::Engine& engine) : _engine(&engine), _watch(engine) {}

    bool IsShown() const { return _shown; }
    void SetShown(bool shown) { _shown = shown; }
    // Watches while shown and the overlay is open; `active` false stops watching.
    void Update(bool active);
    // False once the user closed the window.
    bool Draw();

private:
    void DrawSidePicker();
    void DrawCandidates(const BotWatch::Decision& decision);
    void DrawDetail(const BotWatch::Decision& decision);

    Platform::Engine* _engine;
    BotWatch _watch;
    std::optional<PlayerType> _side;  // kept while the window is closed
    bool _shown = false;
    int _selected = -1;     // candidate shown in detail; -1: the chosen one
    int _selectedFor = -1;  // decision number the selection belongs to
};

}  // namespace Tessel::DebugTool
