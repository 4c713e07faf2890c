#pragma once
// What every fuzz target shares: the console stays quiet (millions of bad inputs
// would flood it), and every log line is checked instead: a reader may report
// anything, but never more than a line of text, whatever the input holds.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Log.h"

namespace Fuzz {

inline constexpr std::size_t MAX_LOG_LINE = 1024;

// Stops the run with the reason; libFuzzer then keeps the input that did it.
[[noreturn]] inline void Fail(const std::string& why) {
    std::fprintf(stderr, "fuzz check failed: %s\n", why.c_str());
    std::abort();
}

inline void Check(bool holds, const std::string& why) {
    if (!holds) Fail(why);
}

// Once per process, from LLVMFuzzerInitialize.
inline void Setup() {
    Platform::Log::SetConsoleEnabled(false);
    Platform::Log::AddSink([](Platform::LogLevel, const std::string& line) {
        Check(line.size() <= MAX_LOG_LINE && line.find('\n') == std::string::npos,
              "a log line longer than a line: " + line.substr(0, 200));
    });
}

}  // namespace Fuzz
