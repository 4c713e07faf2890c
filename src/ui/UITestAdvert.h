#pragma once
// What the simulated mediation network shows: a full-screen test advert while one
// plays (what kind it is, a progress bar, how long until the reward or until it
// may be closed, a close button) and its banner along the bottom edge. Tapping
// the advert or the banner counts as a click. It follows the network's state every
// frame, in real time, on a canvas of its own above everything else.
#include "platform/Component.h"
#include "platform/Event.h"

namespace Platform {
class GameObject;
class Scene;
}
namespace Tessel::Advertisement {
class SimulatedMediationNetwork;
}
class UIButton;
class UIImage;
class UISlider;
class UIText;

class UITestAdvert final : public Platform::Component {
public:
    static constexpr int SORT_ORDER = 300;

    struct Parts {
        Platform::GameObject* advert = nullptr;
        Platform::GameObject* banner = nullptr;
        UIButton* closeButton = nullptr;
        UIButton* body = nullptr;
        UIButton* bannerButton = nullptr;
        UIImage* bannerBack = nullptr;
        UIText* kind = nullptr;
        UIText* unit = nullptr;
        UIText* status = nullptr;
        UISlider* progress = nullptr;
    };

    UITestAdvert(Tessel::Advertisement::SimulatedMediationNetwork& network, Parts parts)
        : _network(network), _parts(parts) {}

    // The advert and the banner on their own canvas in `scene`, driven by `network`.
    static UITestAdvert& Build(Platform::Scene& scene,
                               Tessel::Advertisement::SimulatedMediationNetwork& network);

    const Parts& GetParts() const { return _parts; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Refresh();

    Tessel::Advertisement::SimulatedMediationNetwork& _network;
    Parts _parts;
    Platform::Subscription _close;
    Platform::Subscription _click;
    Platform::Subscription _bannerClick;
};
