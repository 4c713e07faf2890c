#pragma once
// The tessel program: command-line parsing and the subcommands.
namespace App {
int Main(int argc, char** argv);
}
