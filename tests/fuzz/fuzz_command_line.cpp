// The command line: any bytes as arguments (split at NUL and newline). Parsing
// runs nothing, never crashes, and a mistake is exit 2 with one short line.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/App.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\0' || c == '\n')
            arguments.emplace_back();
        else
            arguments.back() += c;
    }
    std::string message;
    const int code = App::CheckArguments(arguments, message);
    Fuzz::Check(code == 0 || code == 2, "an exit code other than 0 or 2");
    if (code == 2) {
        Fuzz::Check(!message.empty(), "a usage error without a message");
        Fuzz::Check(message.size() <= 400 && message.find('\n') == std::string::npos,
                    "a usage message longer than a line: " + message.substr(0, 200));
    }
    return 0;
}
