#pragma once
// What a replay checks before it plays: the program's version and a fingerprint
// of the data battles are made of (every .json file under the content root, path
// and bytes; art and sounds do not change a battle, so they do not count).
#include <filesystem>
#include <string>

namespace App {

// 16 hexadecimal digits; the same files give the same text on every machine.
std::string ContentHash(const std::filesystem::path& root);
std::string ProgramVersion();

}  // namespace App
