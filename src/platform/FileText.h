#pragma once
// Reading a whole file from outside the program (content, preferences) with a
// reason when it fails, so that a file that is missing and one that exists but
// cannot be read are never mistaken for each other.
#include <cstddef>
#include <filesystem>
#include <string>

namespace Platform {

// Larger files are refused rather than read into memory: none of ours comes close.
inline constexpr std::size_t MAX_FILE_BYTES = 16u << 20;

enum class FileRead { Read, Missing, Unreadable };

// Fills `text` on success; otherwise `problem` says why ("file not found", "cannot be
// read (Permission denied)", "not a regular file (a folder)", "is larger than 16 MB").
FileRead ReadFileText(const std::filesystem::path& file, std::string& text, std::string& problem);

}  // namespace Platform
