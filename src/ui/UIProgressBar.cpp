/*
 * Keeps the bar's segments in step with the sides in play. Events from the forces balance add and
 * remove segments, and Update then feeds each remaining one its side's current amount. The
 * _fillers list holds plain pointers to components that live on the bar's child objects, so every
 * path that destroys a segment must also drop its pointer.
 */
#include "ui/UIProgressBar.h"

#include <algorithm>
#include <cmath>

#include "battlefield/ForcesBalance.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelSystem.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "skins/SkinManager.h"
#include "ui/UIPlayerUnitsFiller.h"
#include "ui/toolkit/UIHorizontalLayout.h"
#include "ui/toolkit/UIImage.h"

UIProgressBar::UIProgressBar(FillerTemplate fillerTemplate) : _fillerTemplate(std::move(fillerTemplate)) {
    // Calling an empty std::function throws, so the default is put in here and OnPlayerAppeared
    // can call the template unchecked.
    if (!_fillerTemplate) _fillerTemplate = &UIProgressBar::DefaultFiller;
}

UIPlayerUnitsFiller& UIProgressBar::DefaultFiller(Platform::GameObject& bar) {
    Platform::GameObject& segment = bar.CreateChild("Filler");
    segment.AddComponent<UIImage>().SetRaycastTarget(false);
    segment.AddComponent<UILayoutElement>(0.0f);
    return segment.AddComponent<UIPlayerUnitsFiller>();
}

void UIProgressBar::Inject(Platform::Container& container) {
    // Only the forces balance is required by name; the other services may be null, and each is
    // tested before use.
    _forcesBalance = container.Require<ForcesBalance>(ClassName());
    _skinManager = container.Resolve<SkinManager>();
    _gameplayController = container.Resolve<GameplayController>();
    _levelSystem = container.Resolve<LevelSystem>();
    _levelController = container.Resolve<LevelController>();
}

void UIProgressBar::Awake() {
    if (_forcesBalance) {
        _subscriptions.emplace_back(_forcesBalance->PlayerAppeared(), [this](PlayerType side) { OnPlayerAppeared(side); });
        _subscriptions.emplace_back(_forcesBalance->PlayerDisappeared(),
                                    [this](PlayerType side) { OnPlayerDisappeared(side); });
    }
    if (_gameplayController)
        _subscriptions.emplace_back(_gameplayController->GameStopped(), [this](StopType) { Clear(); });
    // The old level's segments go when the old level does. A level read ahead is
    // built inside the level system's announcement, so clearing on that
    // announcement would wipe the new level's segments made just before.
    if (_levelController)
        _subscriptions.emplace_back(_levelController->LevelDestroyed(), [this] { Clear(); });
    else if (_levelSystem)
        _subscriptions.emplace_back(_levelSystem->LevelLoaded(), [this](const Level&) { Clear(); });
    if (_skinManager) _subscriptions.emplace_back(_skinManager->SkinsChanged, [this] { Recolor(); });
}

float UIProgressBar::Units(PlayerType side) const {
    // Whole units only: an amount of 12.9 counts as 12. Without a forces balance a side reads as
    // 0.
    return _forcesBalance ? std::trunc(_forcesBalance->GetPlayerFullAmount(side)) : 0.0f;
}

glm::vec4 UIProgressBar::SideColor(PlayerType side) const {
    if (_skinManager)
        if (const ColorSkin* color = _skinManager->GetSkinByPlayer(side).Color) return color->Palette().SpawnerLevel0.Color;
    // Neutral grey for a side whose skin has no colour, or when there is no skin manager.
    return glm::vec4(0.7f, 0.7f, 0.7f, 1.0f);
}

void UIProgressBar::OnPlayerAppeared(PlayerType side) {
    UIPlayerUnitsFiller& filler = _fillerTemplate(GetGameObject());
    filler.Setup(side, SideColor(side), Units(side));
    _fillers.push_back(&filler);
}

void UIProgressBar::OnPlayerDisappeared(PlayerType side) {
    auto it = std::find_if(_fillers.begin(), _fillers.end(),
                           [side](const UIPlayerUnitsFiller* f) { return f->PlayerType() == side; });
    // A side may have no segment any more, for example when Clear emptied the list before the side
    // was reported gone.
    if (it == _fillers.end()) return;
    (*it)->Destroy();
    // Must go together with the destruction, or the next Update would call into a destroyed
    // segment.
    _fillers.erase(it);
}

void UIProgressBar::Update() {
    for (UIPlayerUnitsFiller* filler : _fillers) filler->UpdateCount(Units(filler->PlayerType()));
}

void UIProgressBar::Clear() {
    // The pointers go first, then all children of the bar, whether listed or not. Anything else
    // placed under the bar is therefore destroyed too.
    _fillers.clear();
    for (Platform::Transform* child : GetTransform().Children()) GetEngine().Destroy(child->GetGameObject());
}

// Runs the full Setup again with the same side and its present amount, so only the colour differs.
void UIProgressBar::Recolor() {
    for (UIPlayerUnitsFiller* filler : _fillers)
        filler->Setup(filler->PlayerType(), SideColor(filler->PlayerType()), Units(filler->PlayerType()));
}
