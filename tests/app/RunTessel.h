#pragma once
// Runs the real program the way a player or a script would, without a display or
// a sound device: its exit status and everything it printed (stdout and stderr).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// `environment` goes before the command, e.g. "TESSEL_CONTENT_DIR=/tmp/x".
inline Outcome RunTessel(const std::string& arguments, const std::string& environment = "") {
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + environment + " " +
                                std::string(TESSEL_TESSEL_BINARY) + " " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) outcome.output += buffer.data();
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}
