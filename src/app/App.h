#pragma once
// The tessel program: command-line parsing and the subcommands.
#include <string>
#include <vector>

namespace App {
int Main(int argc, char** argv);

// Parses `arguments` (without the program name) as Main does, running nothing:
// 0 when they are fine (help and version included), 2 with `message` for a usage error.
int CheckArguments(const std::vector<std::string>& arguments, std::string& message);
}  // namespace App
