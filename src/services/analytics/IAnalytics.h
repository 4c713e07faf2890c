#pragma once

#include <string>
#include <utility>
#include <vector>

// Where the game reports what players do. Implementations must never throw
// and must never block the frame for long: a lost event is better than a
// stalled game.
class IAnalytics
{
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    virtual ~IAnalytics() = default;

    virtual void Send(const std::string& name, const Parameters& parameters) = 0;
};

// Drops every event; the default until a real sink is bound.
class NullAnalytics final : public IAnalytics
{
public:
    void Send(const std::string&, const Parameters&) override {}
};
