#pragma once
// Checks for command-line values. Each states its range in --help and, for a bad
// value, gives one readable reason: "abc" is not a number, 70000 is outside 0 to
// 256; never the whole of a long input nor a 309-digit bound.
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace App {

// An exit code a subcommand finds already set when the command line is only
// being checked: its options are read and checked, and nothing runs.
inline constexpr int CHECK_ONLY = -1;

// A whole number from `minimum` to `maximum` (no sign for unsigned targets, no fraction, no exponent).
CLI::Validator WholeIn(long long minimum, long long maximum);
// Any value an unsigned 64-bit seed can take.
CLI::Validator Seed();
// A step in seconds written as a fraction or a decimal ("1/60", "0.02") within [minimum, maximum].
CLI::Validator StepIn(double minimum, double maximum);
// Not empty (a file name, a preset name).
CLI::Validator NotEmpty();

// "1/60" or a decimal number of seconds; false for anything that is not a finite positive number.
bool ParseSeconds(const std::string& text, double& seconds);

}  // namespace App
