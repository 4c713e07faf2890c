/*
 * Works out whether the mark is shown: it asks the skin system for the available skins and looks
 * for a locked one among them. The check runs on enabling and on each show of the parent view, not
 * every frame.
 */
#include "ui/UIStoreButton.h"

#include <algorithm>

#include "platform/Container.h"
#include "platform/GameObject.h"
#include "skins/SkinSystem.h"
#include "skins/TesselSkin.h"
#include "ui/toolkit/UIView.h"

void UIStoreButton::Inject(Platform::Container& container) {
    _skinSystem = container.Resolve<Tessel::SkinSystem::SkinSystem>();
}

void UIStoreButton::Awake() {
    if (auto* menu = GetComponentInParent<UIView>())
        _menuShown.Reset(menu->ShowStarted(), [this] { OnUpdate(); });
}

void UIStoreButton::OnUpdate() {
    if (!_mark) return;
    bool waiting = false;
    if (_skinSystem) {
        const std::vector<Tessel::SkinSystem::Skin*> owned =
            _skinSystem->GetSkins({Tessel::SkinSystem::Availability::Available, {}, false});
        // A skin that is not a TesselSkin does not count, and an empty list turns the mark off.
        waiting = std::any_of(owned.begin(), owned.end(), [](const Tessel::SkinSystem::Skin* skin) {
            const auto* tessel = dynamic_cast<const TesselSkin*>(skin);
            return tessel && tessel->IsLocked();
        });
    }
    _mark->SetActive(waiting);
}

bool UIStoreButton::IsMarkShown() const { return _mark && _mark->ActiveSelf(); }
