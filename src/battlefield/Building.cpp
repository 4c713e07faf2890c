#include "battlefield/Building.h"

#include <cmath>

#include <fmt/format.h>

#include "battlefield/BattlefieldTweens.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/Fighter.h"
#include "battlefield/IBuildingSkin.h"
#include "battlefield/IOwnerIndicator.h"
#include "battlefield/IPopulationBalance.h"
#include "battlefield/IVibration.h"
#include "battlefield/PathHolder.h"
#include "battlefield/Population.h"
#include "battlefield/Spawner.h"
#include "platform/Audio.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "skins/SkinManager.h"

namespace {
constexpr float CAPTURE_PULSE_SCALE = 1.3f;
constexpr float CAPTURE_PULSE_HALF_SECONDS = 0.15f;
constexpr float HIGHLIGHT_SECONDS = 0.3f;
constexpr float HIT_SHAKE_SECONDS = 0.1f;
constexpr float HIT_SHAKE_STRENGTH = 0.07f;
constexpr int HIT_SHAKE_VIBRATO = 0;
constexpr float HIT_SHAKE_RANDOMNESS = 90.0f;
}  // namespace

Platform::Event<Building&, PlayerType>& Building::BuildingOccupied() {
    static Platform::Event<Building&, PlayerType> event;
    return event;
}

Platform::Event<Building&, Building&>& Building::SendOrdered() {
    static Platform::Event<Building&, Building&> event;
    return event;
}

void Building::Inject(Platform::Container& container) {
    if (!_metaController) _metaController = container.Resolve<IPopulationBalance>();
    if (!_vibrationManager) _vibrationManager = container.Resolve<IVibration>();
    if (!_skinsChanged)
        if (SkinManager* skins = container.Resolve<SkinManager>()) _skinsChanged = &skins->SkinsChanged;
}

void Building::SetHighlights(BattlefieldSprite* selectionSprite, BattlefieldSprite* aimSprite) {
    _selectionSprite = selectionSprite;
    _aimSprite = aimSprite;
}

void Building::SetAimColors(glm::vec4 enemyColor, glm::vec4 alliedColor) {
    _aimEnemyColor = enemyColor;
    _aimAlliedColor = alliedColor;
}

void Building::SetDebugText(BattlefieldLabel* label, bool enabled) {
    _debugText = label;
    _isDebugEnabled = enabled;
}

void Building::SetServices(IPopulationBalance* balance, IVibration* vibration) {
    _metaController = balance;
    _vibrationManager = vibration;
}

void Building::SetSkinsChangedSource(Platform::Event<>* skinsChanged) {
    _skinsChanged = skinsChanged;
    if (IsStarted()) {
        _skinsSubscription.Release();
        if (_skinsChanged) _skinsSubscription.Reset(*_skinsChanged, [this] { OnSkinsChanged(); });
    }
}

void Building::Awake() {
    if (_debugText) _debugText->GetGameObject().SetActive(_isDebugEnabled);
    _spawner = GetComponent<Spawner>();
    _population = GetComponent<Population>();
    _pathHolder = GetComponent<PathHolder>();
    _skinSetter = GetComponent<IBuildingSkin>();
    if (!_population) Platform::Log::Error(ClassName(), fmt::format("{} has no Population", GetGameObject().Name()));
    _startScale = GetTransform().LocalScale();
}

void Building::Start() {
    for (BattlefieldSprite* sprite : {_selectionSprite, _aimSprite}) {
        if (!sprite) continue;
        sprite->GetGameObject().SetActive(true);
        Hide(sprite, true);
    }
    UpdateColor(true, false);
    if (_skinsChanged) _skinsSubscription.Reset(*_skinsChanged, [this] { OnSkinsChanged(); });
    Deselect();
    UpdateStats();
}

void Building::OnDestroy() {
    BattlefieldTweens::Kill(GetEngine(), this);
    _skinsSubscription.Release();
}

float Building::CurrentPopulation() const {
    return _population ? static_cast<float>(_population->CurrentPopulation()) : 0.0f;
}

float Building::LastBlockTimestamp() const { return _population ? _population->LastBlockTimestamp() : 0.0f; }

const Fighter* Building::GetFighter() const { return _spawner ? &_spawner->FighterTemplate() : nullptr; }

float Building::FighterSpeed() const { return _spawner ? _spawner->FighterSpeed() : 0.0f; }

float Building::BurstDelay() const { return _spawner ? _spawner->GetBurstDelay() : 0.0f; }

float Building::BurstWidth() const { return _pathHolder ? _pathHolder->GetPathWidth() : 0.0f; }

float Building::SafeBalance(float value, const char* what, PlayerType owner) const {
    if (std::isnan(value) || value < 0.0f) {
        Platform::Log::Warning(ClassName(), fmt::format("{} of {} is {}; using 0", what, ToString(owner), value));
        return 0.0f;
    }
    return value;
}

Building::StateInfo Building::AttackedStateInfo(PlayerType player) const {
    if (!_metaController) return {};
    return {SafeBalance(_metaController->GetPopulationRate(player), "Population rate", player),
            SafeBalance(_metaController->GetBuildingPopulationLimit(player), "Population limit", player)};
}

namespace {
// Truncates toward zero; values beyond the int range saturate instead of overflowing.
int ToCount(float value) {
    if (value >= 2147483520.0f) return 2147483647;
    return static_cast<int>(value);
}
}  // namespace

int Building::StartPopulationOf(PlayerType owner) const {
    if (!_metaController) return 0;
    return ToCount(SafeBalance(_metaController->GetStartPopulation(owner), "Start population", owner));
}

int Building::LimitOf(PlayerType owner) const { return ToCount(AttackedStateInfo(owner).SpawnLimit); }

float Building::RateOf(PlayerType owner) const { return AttackedStateInfo(owner).SpawnRate; }

void Building::ApplyGrowth(PlayerType owner) {
    if (!_population) return;
    if (!_metaController) {
        Platform::Log::Error(ClassName(), fmt::format("{} has no balance to grow by", GetGameObject().Name()));
        return;
    }
    const StateInfo info = AttackedStateInfo(owner);
    _population->SetPopulationLimit(ToCount(info.SpawnLimit));
    _population->SetPopulationRate(info.SpawnRate);
}

void Building::SetStartOwner(PlayerType owner) {
    ChangeOwner(owner);
    ApplyGrowth(owner);
}

void Building::ChangeOwner(PlayerType owner) {
    _currentPlayer = owner;
    UpdateColor(false, false);
    BuildingOccupied().Raise(*this, owner);
}

void Building::UpdateStats() {
    if (!_population || !_metaController) {
        ApplyGrowth(_currentPlayer);  // logs what is missing
        return;
    }
    _population->SetStartAmount(StartPopulationOf(_currentPlayer));
    ApplyGrowth(_currentPlayer);
}

void Building::Init() {
    Deselect();
    UpdateStats();
}

bool Building::TryOccupy(Fighter& fighter) {
    if (!_population) return false;
    _population->Block();
    if (fighter.Owner() == _currentPlayer) {
        _population->Add(fighter.Amount());
        return true;
    }

    Platform::Engine& engine = GetEngine();
    BattlefieldTweens::CompleteTweensOf(engine, GetTransform());
    // Untagged: its target is the transform, so a recolour (which stops the building's
    // own tweens) never leaves the building displaced mid-shake.
    BattlefieldTweens::ShakePosition(engine, GetTransform(), HIT_SHAKE_SECONDS, HIT_SHAKE_STRENGTH,
                                     HIT_SHAKE_VIBRATO, HIT_SHAKE_RANDOMNESS, nullptr);
    if (fighter.Owner() == PlayerType::First && _vibrationManager) _vibrationManager->VibratePeekTimeout();

    if (_population->Remove(fighter.Amount()) != 0) return false;

    const PlayerType newOwner = fighter.Owner();
    if (newOwner == PlayerType::First || _currentPlayer == PlayerType::First)
        engine.Service<Platform::AudioService>().Get().Play("capture");
    ChangeOwner(newOwner);
    _population->Add(Population::SPAWN_AMOUNT_ON_OCCUPATION);
    if (_spawner) _spawner->StopSending();
    ApplyGrowth(newOwner);
    if (_isSelected) Deselect();
    return true;
}

void Building::SendTo(Building& target) {
    SendOrdered().Raise(*this, target);
    const std::vector<PathNode>* path = nullptr;
    if (&target != this && !target.IsDestroying() && !target.GetGameObject().IsDestroying())
        path = GetPath(target);
    if (!path) {
        Platform::Log::Warning(ClassName(), fmt::format("{} has no path to {}; nothing is sent",
                                                        GetGameObject().Name(), target.GetGameObject().Name()));
        return;
    }
    if (!_spawner || !_population) return;
    _spawner->SpawnAndSend(_population->CurrentPopulation(), target, *path);
}

int Building::RemovePopulation(int allocateAmount) {
    if (!_population) return 0;
    const int removed = _population->Remove(allocateAmount);
    if (removed >= 1) _population->Block();
    return removed;
}

const std::vector<PathNode>* Building::GetPath(const Building& target) const {
    return _pathHolder ? _pathHolder->GetPath(target) : nullptr;
}

float Building::GetDistance(const Building& building) const {
    if (&building == this) return 0.0f;
    const std::vector<PathNode>* path = GetPath(building);
    if (!path) return 0.0f;  // no stored way: nothing to measure (callers stay within the stage)
    float length = 0.0f;
    for (size_t i = 1; i < path->size(); ++i)
        length += glm::distance((*path)[i - 1].GetPointByStep(0.5f), (*path)[i].GetPointByStep(0.5f));
    return length;
}

void Building::ShowSelection(BattlefieldSprite* sprite, glm::vec4 color, bool fast) {
    if (!sprite) return;
    BattlefieldTweens::Kill(GetEngine(), sprite);
    BattlefieldTweens::Color(GetEngine(), *sprite, color, fast ? 0.0f : HIGHLIGHT_SECONDS, this);
}

void Building::Hide(BattlefieldSprite* sprite, bool fast) {
    if (!sprite) return;
    BattlefieldTweens::Kill(GetEngine(), sprite);
    BattlefieldTweens::Alpha(GetEngine(), *sprite, 0.0f, fast ? 0.0f : HIGHLIGHT_SECONDS, this);
}

void Building::SelectAsSource() {
    _isSelected = true;
    ShowSelection(_selectionSprite, _aimAlliedColor);
}

void Building::SelectAsTarget() {
    ShowSelection(_aimSprite, _currentPlayer == PlayerType::First ? _aimAlliedColor : _aimEnemyColor);
}

void Building::Deselect() {
    _isSelected = false;
    Hide(_selectionSprite);
    Hide(_aimSprite);
}

void Building::ApplySkin(PlayerType owner, bool isInactive) {
    if (_skinSetter) _skinSetter->SelectSkin(owner, isInactive);
}

void Building::UpdateColor(bool withoutEffect, bool isInactive) {
    if (withoutEffect) {
        ApplySkin(_currentPlayer, isInactive);
        return;
    }
    Platform::Engine& engine = GetEngine();
    BattlefieldTweens::Kill(engine, this);
    // The skin changes at the peak of the pulse, to the owner of that moment.
    BattlefieldTweens::Pulse(engine, GetTransform(), _startScale * CAPTURE_PULSE_SCALE, _startScale,
                             CAPTURE_PULSE_HALF_SECONDS,
                             [this, isInactive] { ApplySkin(_currentPlayer, isInactive); }, this);
}

void Building::SetInactive() {
    _isInactive = true;
    if (_population) _population->SetInactive();
    UpdateColor(true, true);
    auto indicators = GetComponentsInChildren<IOwnerIndicator>(true);
    if (!indicators.empty()) indicators.front()->SetInactive();
    if (auto* collider = GetComponentInParent<Platform::Collider2D>()) collider->SetEnabled(false);
}

void Building::AppendDebugText(const std::string& text) {
    if (!_isDebugEnabled || !_debugText) return;
    _debugText->SetText(_debugText->Text() + text + "\n");
}

void Building::ClearDebugText() {
    if (!_isDebugEnabled || !_debugText) return;
    _debugText->SetText("");
}

void Building::DebugSetOwnerPlayer() {
    _currentPlayer = PlayerType::First;
    UpdateColor(false, false);
}
