#pragma once
// Turns the level the level system announces into the live level: loads its
// object through the asset catalogue (the current and the next level are
// requested ahead), replaces the previous level, picks the skins, makes the
// saved stage current and tells the battle. A level that cannot be loaded or
// built is reported with its file and field and the next level of the list is
// tried; the saved progress is left alone.
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/AssetCatalogue.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class EventUIDispatcher;
class FighterMovementSystem;
class ForcesBalance;
class IBattleState;
class IFillboxTarget;
class Level;
class LevelInfo;
class LevelSystem;
class MetaController;
class SkinManager;

namespace Platform {
class ObjectPool;
class Preferences;
}  // namespace Platform

class LevelController : public Platform::Component {
public:
    using Object = Platform::AssetCatalogue::Object;

    LevelController() { SetTicks(false, false); }

    // True once the first level of the run has been created; never reset.
    static bool IsFirstLoaded() { return _isFirstLoaded; }

    Platform::Event<LevelInfo&>& LevelChanged() { return _levelChanged; }
    Platform::Event<>& LevelDestroyed() { return _levelDestroyed; }
    LevelInfo* CurrentLevel() const { return _currentLevel.Get(); }

    void Inject(Platform::Container& container) override;

    // Debug mode: every announced level is replaced by `debugLevel`.
    void SetDebugLevel(bool useOnlyDebugLevel, Object debugLevel) {
        _useOnlyDebugLevel = useOnlyDebugLevel;
        _debugLevel = std::move(debugLevel);
    }
    glm::vec2 WaitDelay() const { return _waitDelay; }

    void OnLevelLoaded(const Level& level);
    // Builds `levelObject` (read from `file`) as the live level; a missing or
    // unplayable object leaves the current level live, is reported and returns false.
    bool CreateLevel(const Object& levelObject, const std::string& file);
    // Returns every pooled object of the live level to the pool, then removes it.
    void DestroyLevel();
    void StartCountdown();
    void OnUpgraded();
    void ForceSetupLevel(LevelInfo& level);

    bool IsLoadRequested(const std::string& reference) const { return _requests.contains(reference); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    struct Request {
        bool done = false;
        Object object;
        std::string error;
    };

    void RequestLoad(const std::string& reference);
    void StartLoading(const std::string& reference);
    void OnRequestDone(const std::string& reference);
    void FinishLoading(const std::string& reference);
    void SkipBrokenLevel();
    static void PopInCurrentStage(LevelInfo& level);
    int CurrentStageNum() const;

    static bool _isFirstLoaded;

    bool _useOnlyDebugLevel = false;
    Object _debugLevel;
    glm::vec2 _waitDelay{1.0f, 5.0f};

    LevelSystem* _levelSystem = nullptr;
    SkinManager* _skinManager = nullptr;
    Platform::ObjectPool* _pool = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    IBattleState* _gameplayController = nullptr;
    IFillboxTarget* _fillbox = nullptr;
    MetaController* _metaController = nullptr;
    ForcesBalance* _forcesBalance = nullptr;
    FighterMovementSystem* _movement = nullptr;
    Platform::Preferences* _preferences = nullptr;

    Platform::Ref<LevelInfo> _currentLevel;
    std::unordered_map<std::string, std::shared_ptr<Request>> _requests;
    // The reference the running load waits for; empty when none. A newer
    // announcement replaces it, so an older load can never overwrite a newer level.
    std::string _awaitedReference;
    int _consecutiveFailures = 0;
    bool _activated = false;

    Platform::Subscription _levelLoadedSubscription;
    Platform::Subscription _upgradedSubscription;
    Platform::Event<LevelInfo&> _levelChanged;
    Platform::Event<> _levelDestroyed;
};
