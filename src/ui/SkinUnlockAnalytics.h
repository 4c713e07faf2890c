#pragma once
// The "skin_unlock" report that every screen giving a skin sends: the store, the
// reward box and the reward-extraction screen.
#include <string>

class IAnalytics;

namespace Tessel::SkinSystem {
class Skin;
}

namespace SkinUnlockAnalytics {

// Nothing is sent without a sink.
void Send(IAnalytics* analytics, const Tessel::SkinSystem::Skin& skin, const std::string& unlockType);

}  // namespace SkinUnlockAnalytics
