/*
 * Feeds the sorted relative paths and the bytes of all .json files under a folder through one
 * running 64-bit hash and prints it in hexadecimal, and hands out the program's version, so that
 * two installations can be compared by two short texts.
 */
#include "app/replay/ContentHash.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace App {

namespace {
constexpr std::uint64_t FNV_OFFSET = 1469598103934665603ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;

void Mix(std::uint64_t& hash, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // The cast matters where char is signed: byte 0xFF would otherwise flip all the upper bits
        // as well.
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= FNV_PRIME;
    }
}
}  // namespace

std::string ContentHash(const std::filesystem::path& root) {
    std::vector<std::string> files;
    std::error_code code;
    for (auto it = std::filesystem::recursive_directory_iterator(root, code);
         !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code))
        if (it->is_regular_file(code) && it->path().extension() == ".json")
            files.push_back(std::filesystem::relative(it->path(), root, code).generic_string());
    // Directories are listed in no fixed order, and the hash depends on the order.
    std::sort(files.begin(), files.end());
    std::uint64_t hash = FNV_OFFSET;
    for (const std::string& file : files) {
        // The name and its terminator first, so moving bytes between files changes the hash.
        Mix(hash, file.c_str(), file.size() + 1);
        std::ifstream in(root / file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Mix(hash, bytes.data(), bytes.size());
    }
    return fmt::format("{:016x}", hash);
}

std::string ProgramVersion() {
#ifdef TESSEL_VERSION
    return TESSEL_VERSION;
#else
    return "0.1";
#endif
}

}  // namespace App
