#pragma once
// The menu's way into the store. It carries a mark while a skin the player owns
// still waits for an advert, looked at again whenever the menu shows.
#include "platform/Component.h"
#include "platform/Event.h"

namespace Platform {
class GameObject;
}
namespace Tessel::SkinSystem {
class SkinSystem;
}

class UIStoreButton : public Platform::Component {
public:
    explicit UIStoreButton(Platform::GameObject* mark = nullptr) : _mark(mark) { SetTicks(false, false); }

    void OnUpdate();
    bool IsMarkShown() const;

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnEnable() override { OnUpdate(); }
    void OnDestroy() override { _menuShown.Release(); }

private:
    Platform::GameObject* _mark;
    Tessel::SkinSystem::SkinSystem* _skinSystem = nullptr;
    Platform::Subscription _menuShown;
};
