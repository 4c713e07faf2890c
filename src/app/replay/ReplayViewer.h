#pragma once
// The replay in a window: the battle drawn as the game draws it, at 1x, 2x or
// 4x, paused or stepped frame by frame, under its controls (ReplayControls).
// With a screenshot file it plays the given number of frames headless at 1x
// and writes the picture instead, controls included.
#include <string>
#include <vector>

namespace App {

struct Replay;
struct ReplayOptions;

// Exit status as RunReplay gives it; closing the window before the end is 0.
int RunReplayViewer(const Replay& replay, const ReplayOptions& options,
                    const std::vector<std::string>& warnings);

}  // namespace App
