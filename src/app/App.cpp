#include "app/App.h"

#include <CLI/CLI.hpp>

namespace App {
int Main(int argc, char** argv) {
    CLI::App app{"tessel"};
    CLI11_PARSE(app, argc, argv);
    return 0;
}
}  // namespace App
