#pragma once
// `tessel validate [CONTENT_DIR]`: checks every content file (by default of the
// content the game plays) and prints each problem as "<file>: <field>: <problem>";
// the exit code is 1 when any is found.
namespace CLI {
class App;
}

namespace App {

// Adds the subcommand; when it runs, `exitCode` receives its result.
void AddValidateCommand(CLI::App& app, int& exitCode);

}  // namespace App
