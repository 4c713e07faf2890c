#pragma once
// Reads a sink's file back: one JSON object per line.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> records;
    std::ifstream input(file);
    for (std::string line; std::getline(input, line);)
        if (!line.empty()) records.push_back(nlohmann::json::parse(line));
    return records;
}
