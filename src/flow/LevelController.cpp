/*
 * Follows the level system's announcements and keeps the live level in step with them. OnEnable
 * subscribes and asks for a level; an announcement then runs through OnLevelLoaded, StartLoading
 * and FinishLoading to CreateLevel, which parses the record, removes the old level, builds the new
 * one and raises the change event. Loads share a table of requests keyed by reference, and the
 * awaited reference decides which finished load is built. When an awaited level fails to load or
 * parse, SkipBrokenLevel has the level system load another index.
 */
#include "flow/LevelController.h"

#include <fmt/format.h>

#include "battlefield/BuildingVisual.h"
#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/ForcesBalance.h"
#include "battlefield/IBattleState.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "flow/Level.h"
#include "flow/LevelBuilder.h"
#include "flow/LevelContent.h"
#include "flow/LevelInfo.h"
#include "flow/LevelSystem.h"
#include "flow/Stage.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Preferences.h"
#include "progression/IFillboxTarget.h"
#include "progression/MetaController.h"
#include "skins/SkinManager.h"

bool LevelController::_isFirstLoaded = false;

void LevelController::Inject(Platform::Container& container) {
    _levelSystem = container.Resolve<LevelSystem>();
    _skinManager = container.Resolve<SkinManager>();
    _pool = container.Resolve<Platform::ObjectPool>();
    _dispatcher = container.Resolve<EventUIDispatcher>();
    _gameplayController = container.Resolve<IBattleState>();
    _fillbox = container.Resolve<IFillboxTarget>();
    _metaController = container.Resolve<MetaController>();
    _forcesBalance = container.Resolve<ForcesBalance>();
    _movement = container.Resolve<FighterMovementSystem>();
    _preferences = container.Resolve<Platform::Preferences>();
}

void LevelController::Awake() {
    // Fills in only what Inject left null. The other pointers have no fallback, so the code that
    // uses them checks for null.
    if (!_pool) _pool = &GetEngine().Service<Platform::ObjectPool>();
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    // A level already standing in the scene is adopted as the live one, so the next DestroyLevel
    // removes it like a built one. Only scene roots are searched, the first match wins, and no
    // change event is raised.
    for (Platform::GameObject* root : GetEngine().RootsOf(GetGameObject().GetScene()))
        if (LevelInfo* level = root->GetComponent<LevelInfo>()) {
            _currentLevel.Reset(level);
            break;
        }
}

void LevelController::OnEnable() {
    // Runs once per controller: enabling it again must not add a second handler or restart the
    // level.
    if (_activated) return;
    _activated = true;
    if (_levelSystem)
        _levelLoadedSubscription.Reset(_levelSystem->LevelLoaded(), [this](const Level& level) { OnLevelLoaded(level); });
    if (_metaController) _upgradedSubscription.Reset(_metaController->Upgraded(), [this] { OnUpgraded(); });
    // In the tutorial the subscriptions above stay active, but no countdown handler is added and
    // no level is requested.
    if (_gameplayController && _gameplayController->IsTutorial()) return;
    if (_dispatcher) _dispatcher->AddHandler("FindOpponent", *this, [this] { StartCountdown(); });
    if (!_levelSystem) {
        Platform::Log::Error(ClassName(), "No level system to take levels from");
        return;
    }
    // Requested before Load, so the object can already be on its way when the announcement comes;
    // RequestLoad ignores the repeated reference.
    RequestLoad(_levelSystem->Current().LevelObjectReference());
    RequestLoad(_levelSystem->Next().LevelObjectReference());
    _levelSystem->Load(_levelSystem->RawLevelNum());
}

void LevelController::OnDestroy() {
    _levelLoadedSubscription.Release();
    _upgradedSubscription.Release();
}

void LevelController::OnLevelLoaded(const Level& level) {
    if (_useOnlyDebugLevel) {
        CreateLevel(_debugLevel, "debug level");
        return;
    }
    if (_levelSystem) RequestLoad(_levelSystem->Next().LevelObjectReference());
    if (level.LevelObjectReference().empty()) {
        Platform::Log::Error(ClassName(), fmt::format("Level {} (id \"{}\") has no loadable level object",
                                                      level.LevelObjectReference(), level.Id()));
        return;
    }
    StartLoading(level.LevelObjectReference());
}

void LevelController::RequestLoad(const std::string& reference) {
    if (reference.empty() || _requests.contains(reference)) return;
    auto request = std::make_shared<Request>();
    // Stored before the load starts, so the callback finds its entry in the table however early it
    // comes.
    _requests[reference] = request;
    const std::weak_ptr<char> alive = GetLifetime().Watch();
    GetEngine().Service<Platform::AssetCatalogue>().LoadAsync(
        reference, [this, alive, request, reference](Object object, const std::string& error) {
            // The callback can outlive this controller. It shares ownership of the request, so
            // filling it in needs no controller; `this` is used only while the lifetime token is
            // unexpired.
            request->done = true;
            request->object = std::move(object);
            request->error = error;
            if (!alive.expired()) OnRequestDone(reference);
        });
}

void LevelController::StartLoading(const std::string& reference) {
    _awaitedReference = reference;
    RequestLoad(reference);
    auto found = _requests.find(reference);
    // A request that finished ahead of time will not call back again, so it is completed here. A
    // pending one is left to OnRequestDone.
    if (found != _requests.end() && found->second->done) FinishLoading(reference);
}

void LevelController::OnRequestDone(const std::string& reference) {
    // A level fetched ahead that arrives while another is awaited just stays in the table until
    // StartLoading asks for it.
    if (reference == _awaitedReference) FinishLoading(reference);
}

void LevelController::FinishLoading(const std::string& reference) {
    // Cleared before building, because SkipBrokenLevel can start another load that sets it again;
    // clearing it afterwards would lose that load.
    _awaitedReference.clear();
    auto found = _requests.find(reference);
    if (found == _requests.end()) return;
    // The copied pointer keeps the request alive after its table entry is erased below.
    const std::shared_ptr<Request> request = found->second;
    if (!request->object) {
        // A missing file may be restored (content update); ask again next time.
        _requests.erase(found);
        Platform::Log::Error(ClassName(), request->error);
    }
    if (!CreateLevel(request->object, reference)) SkipBrokenLevel();
}

bool LevelController::CreateLevel(const Object& levelObject, const std::string& file) {
    if (!levelObject) {
        Platform::Log::Error(ClassName(), "Level not loaded!");
        return false;
    }
    const LevelParseResult parsed = ParseLevelContent(*levelObject, file);
    for (const std::string& warning : parsed.warnings) Platform::Log::Warning(ClassName(), warning);
    if (!parsed.Usable()) {
        for (const std::string& error : parsed.errors) Platform::Log::Error(ClassName(), error);
        return false;
    }
    _consecutiveFailures = 0;
    // Must come before the build: it empties the fighter state and resets _currentLevel, which
    // would otherwise wipe the new level's entries.
    DestroyLevel();
    LevelInfo& level = LevelBuilder::Build(GetEngine(), parsed.level);
    _currentLevel.Reset(&level);
    if (_skinManager) _skinManager->SelectSkins();
    // Chooses the current stage, which the pop-in and Buildings() below depend on.
    level.Init(CurrentStageNum());
    PopInCurrentStage(level);
    if (_fillbox) _fillbox->OverrideFillTimesTarget(static_cast<int>(level.Stages().size()));
    if (_forcesBalance) _forcesBalance->OnLevelChanged(level.Buildings());
    _levelChanged.Raise(level);
    _isFirstLoaded = true;
    return true;
}

void LevelController::PopInCurrentStage(LevelInfo& level) {
    // The stage about to be played pops into view; the others stand as they are.
    if (Stage* stage = level.CurrentStage())
        for (BuildingVisual* visual : stage->GetComponentsInChildren<BuildingVisual>()) visual->PopIn();
}

void LevelController::SkipBrokenLevel() {
    // With three levels, the first and second failure in a row move on and the third gives up. A
    // usable level sets the count back to zero.
    if (_useOnlyDebugLevel || !_levelSystem || _levelSystem->Count() == 0) return;
    // Bounded: a list in which no level can be built is tried once round, not forever.
    if (++_consecutiveFailures >= _levelSystem->Count()) {
        Platform::Log::Error(ClassName(), "No level of the list can be built");
        return;
    }
    const int next = _levelSystem->RawLevelNum() + 1;
    // With five levels, raw number 3 leads to index 4. Raw number 4 leads to 5, which is past the
    // end, so the list's repeating rule picks the index.
    const int index = next < _levelSystem->Count() ? next : _levelSystem->GetLevelNumByRepeatingType(next);
    Platform::Log::Warning(ClassName(), fmt::format("Moving on to level {} ({})", index + 1,
                                                    _levelSystem->Levels()[static_cast<size_t>(index)].Id()));
    _levelSystem->Load(index);
}

void LevelController::DestroyLevel() {
    LevelInfo* level = _currentLevel.Get();
    if (!level) return;
    // Pooled objects go back to the pool first; still below the level, they would be destroyed
    // with it.
    Platform::GameObject& object = level->GetGameObject();
    if (_pool)
        for (Platform::PooledObject* pooled : object.GetComponentsInChildren<Platform::PooledObject>(true))
            _pool->Despawn(pooled->GetGameObject());
    // Inactive at once, so the old level takes no part in the rest of the frame.
    object.SetActive(false);
    GetEngine().Destroy(object);
    _currentLevel.Reset();
    FighterGroupsSystem::Clear();
    if (_movement) _movement->ClearFighters();
    // Raised after the reference is reset, so listeners already see CurrentLevel() as null.
    _levelDestroyed.Raise();
}

void LevelController::StartCountdown() {
    if (_currentLevel && _dispatcher) _dispatcher->Raise("Loaded");
}

void LevelController::OnUpgraded() {
    if (LevelInfo* level = _currentLevel.Get()) level->UpdateStats();
}

// Adopts a level that is already set up: the previous one is not destroyed, and neither Init nor
// the pop-in runs.
void LevelController::ForceSetupLevel(LevelInfo& level) {
    _currentLevel.Reset(&level);
    _levelChanged.Raise(level);
}

int LevelController::CurrentStageNum() const {
    // Stage 0 without preferences. The saved number may exceed this level's stages;
    // LevelInfo::Init clamps it.
    return _preferences ? _preferences->GetInt(GameplayController::CURRENT_STAGE_KEY, 0, GameplayController::STAGE_RANGE) : 0;
}
