#pragma once
// The tuning record of any bot implementation. Presets are authored content; the
// name is the asset's name, which bots report.
#include <string>
#include <utility>

namespace Tessel::Bot {

class BasePreset {
public:
    explicit BasePreset(std::string name = "") : _name(std::move(name)) {}
    virtual ~BasePreset() = default;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

private:
    std::string _name;
};

}  // namespace Tessel::Bot
