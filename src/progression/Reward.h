#pragma once
// What a reward rule hands out. The only kind so far is a skin.
#include <string>

namespace Tessel::SkinSystem {
class Skin;
}

class Reward {
public:
    virtual ~Reward() = default;
    virtual std::string Type() const = 0;
};

class SkinReward final : public Reward {
public:
    static constexpr const char* TYPE = "Skin";

    explicit SkinReward(Tessel::SkinSystem::Skin& skin) : Skin(&skin) {}
    std::string Type() const override { return TYPE; }

    Tessel::SkinSystem::Skin* Skin;
};
