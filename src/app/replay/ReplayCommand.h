#pragma once
// `tessel replay [FILE]`: plays a recorded battle again, in a window with its
// controls or headless (`--headless`, printing the outcome as `simulate` does),
// and checks its end state against the recorded one. Without FILE, the newest
// replay of the replays folder. A replay recorded by another program version or
// on other content says so and still plays; a file that cannot be read is
// refused with the line at fault.
//
// Exit status as `diff` has it: 0 the end state matches the recording, 1 it
// differs, 2 the replay cannot be read or played.
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace App {

struct Replay;

struct ReplayOptions {
    std::string file;  // empty: the newest replay in the replays folder
    bool headless = false;
    bool json = false;
    int workers = 0;  // 0: every core
    int speed = 1;    // the window's speed at the start: 1, 2 or 4
    bool paused = false;
    std::string screenshot;  // renders headless after `frames` frames and writes a PNG
    int frames = 0;
    int width = 540;
    int height = 960;
};

inline constexpr int REPLAY_MATCHES = 0;
inline constexpr int REPLAY_DIFFERS = 1;
inline constexpr int REPLAY_UNUSABLE = 2;

int RunReplay(const ReplayOptions& options);
// What differs between the recording and this program and its content.
std::vector<std::string> ReplayWarnings(const Replay& replay);

void AddReplayCommand(CLI::App& app, int& exitCode);

}  // namespace App
