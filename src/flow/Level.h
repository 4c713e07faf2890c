#pragma once
// One entry of the level list: an identifier and the reference of the level's
// layout object under the content root ("levels/level_01.json").
#include <string>

class Level {
public:
    Level() = default;
    Level(std::string id, std::string levelObjectReference)
        : _id(std::move(id)), _levelObjectRef(std::move(levelObjectReference)) {}

    const std::string& LevelObjectReference() const { return _levelObjectRef; }
    const std::string& Id() const { return _id; }
    void SetId(std::string id) { _id = std::move(id); }

    bool operator==(const Level&) const = default;

private:
    std::string _id = "empty";
    std::string _levelObjectRef;
};
