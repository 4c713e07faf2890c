/*
 * Shows the skins found among opened rewards, gives them to the player and offers to wear them.
 * OnRewardOpened rebuilds the tiles, marks the skins available and shows the screen; the use
 * button then selects them, and both buttons end in OnContinueClick. Since the skins are given on
 * opening, the choice of button decides only what is worn.
 */
#include "ui/UIRewardExtraction.h"

#include "flow/EventUIDispatcher.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "progression/Reward.h"
#include "skins/SkinKinds.h"
#include "skins/SkinManager.h"
#include "skins/SkinSystem.h"
#include "ui/UIStoreElement.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

void UIRewardExtraction::Inject(Platform::Container& container) {
    _skinManager = container.Resolve<SkinManager>();
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
    _skinSystem = container.Require<Tessel::SkinSystem::SkinSystem>(ClassName());
}

void UIRewardExtraction::Awake() {
    if (_parts.useButton) _clicks.emplace_back(_parts.useButton->Clicked(), [this] { OnUseClick(); });
    if (_parts.continueButton)
        _clicks.emplace_back(_parts.continueButton->Clicked(), [this] { OnContinueClick(); });
    if (_parts.view) _parts.view->Hide(false);
}

void UIRewardExtraction::OnRewardOpened(const std::vector<const Reward*>& rewards) {
    // Arms the exit again; after an earlier showing the flag is still true and both buttons would
    // refuse to leave.
    _left = false;
    if (_parts.noElementsText) _parts.noElementsText->SetActive(false);
    if (_parts.storeElementHolder)
        for (Platform::Transform* child : _parts.storeElementHolder->GetTransform().Children()) {
            // Switching the old tiles off matters as well as destroying them: the placing loop
            // below walks the same children and skips the inactive ones.
            child->GetGameObject().SetActive(false);
            GetEngine().Destroy(child->GetGameObject());
        }
    _element = nullptr;
    _skins.clear();
    ColorSkin* color = _skinManager ? _skinManager->GetSkinByPlayer(PlayerType::First).Color : nullptr;
    for (const Reward* reward : rewards) {
        // A dynamic_cast of a null pointer gives null, so null rewards and rewards of other kinds
        // all end at the one test below.
        const auto* skinReward = dynamic_cast<const SkinReward*>(reward);
        auto* skin = skinReward ? dynamic_cast<TesselSkin*>(skinReward->Skin) : nullptr;
        if (!skin || !_parts.storeElement || !_parts.storeElementHolder) continue;
        _element = &_parts.storeElement(*_parts.storeElementHolder);
        _element->Initialize(*skin, color);
        // Only skins that got a tile are listed, and this list drives the names, the giving and
        // the use button.
        _skins.push_back(skin);
    }
    // Centres the row: three tiles 150 apart start at -150 and stand at -150, 0 and 150. The size
    // is tested first because size() - 1 on an empty list would wrap round to a huge unsigned
    // number.
    const float first =
        -0.5f * _parts.tileSpacing * static_cast<float>(_skins.size() > 0 ? _skins.size() - 1 : 0);
    if (_parts.storeElementHolder) {
        int index = 0;
        for (Platform::Transform* child : _parts.storeElementHolder->GetTransform().Children())
            if (child->GetGameObject().ActiveSelf())
                child->SetLocalPosition({first + _parts.tileSpacing * static_cast<float>(index++), 0, 0});
    }
    if (_parts.wonText) {
        std::string names;
        for (const TesselSkin* skin : _skins)
            names += (names.empty() ? "" : ", ") + UIStoreElement::Title(*skin);
        _parts.wonText->SetText(names);
    }
    // Every skin shown is given, not only the last one.
    for (TesselSkin* skin : _skins) skin->SetAvailable(true);
    if (_skins.empty() && _parts.noElementsText) _parts.noElementsText->SetActive(true);
    if (_parts.useButton) _parts.useButton->GetGameObject().SetActive(!_skins.empty());
    if (_parts.view)
        _parts.view->Show();
    else
        GetGameObject().SetActive(true);
}

void UIRewardExtraction::OnUseClick() {
    // Skins that are still locked are passed over. The skin manager is called once after the loop,
    // not once per skin.
    if (_skinSystem)
        for (TesselSkin* skin : _skins)
            if (!skin->IsLocked()) _skinSystem->SelectSkin(*skin);
    if (_skinManager && !_skins.empty()) _skinManager->SelectSkins();
    OnContinueClick();
}

void UIRewardExtraction::OnContinueClick() {
    // A second tap, or CONTINUE pressed just after USE, must not raise the menu event twice.
    if (_left) return;
    _left = true;
    if (_parts.view) _parts.view->Hide();
    if (_dispatcher)
        _dispatcher->Raise("ToMenu");
    else
        Platform::Log::Error(ClassName(), "No dispatcher to go back to the menu with");
}
