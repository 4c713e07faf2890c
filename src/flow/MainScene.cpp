/*
 * Assembles the game scene in one pass. Build makes sure preferences, analytics and the fighter
 * pools exist, then uses a short-lived Builder to create one object per service and bind it in the
 * engine's container. Each binding made through the Builder also leaves an undo step with
 * MainSceneBindings, a component of the scene, which runs these steps when it is destroyed. The
 * order of the Add calls matters, because later services rely on earlier ones.
 */
#include "flow/MainScene.h"

#include <functional>
#include <utility>
#include <vector>

#include "battlefield/DeathEffectSettings.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterDeathEffect.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/ForcesBalance.h"
#include "flow/EventUIDispatcher.h"
#include "flow/GameCompleteHandler.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelSystem.h"
#include "flow/RewardBoxFlow.h"
#include "platform/AssetCatalogue.h"
#include "platform/Component.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "progression/Fillbox.h"
#include "progression/InitialFillboxChecker.h"
#include "progression/MetaController.h"
#include "progression/OfflineEarning.h"
#include "progression/RewardExtractor.h"
#include "progression/currency/CurrencyManager.h"
#include "progression/currency/Economy.h"
#include "services/analytics/IAnalytics.h"
#include "services/settings/Playlist.h"
#include "services/settings/UISettings.h"
#include "services/settings/VibrationManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinSystem.h"

namespace {

// Removes the scene's bindings when the scene goes away, so nothing made later
// is injected with a destroyed service.
class MainSceneBindings : public Platform::Component {
public:
    MainSceneBindings() { SetTicks(false, false); }
    void Add(std::function<void()> unbind) { _unbind.push_back(std::move(unbind)); }

protected:
    void OnDestroy() override {
        for (auto& unbind : _unbind) unbind();
        _unbind.clear();
    }

private:
    std::vector<std::function<void()>> _unbind;
};

// Lives only during Build. The undo list sits in a scene component because it has to outlast the
// Builder.
class Builder {
public:
    explicit Builder(Platform::Scene& scene)
        : _scene(scene),
          _container(scene.GetEngine().GetContainer()),
          _bindings(scene.CreateGameObject("Bindings").AddComponent<MainSceneBindings>()) {}

    // One object named after the service with one component, bound as itself and
    // as each interface in `As`.
    template <class T, class... As, class... Args>
    T& Add(const std::string& name, Args&&... args) {
        T& component = _scene.CreateGameObject(name).template AddComponent<T>(std::forward<Args>(args)...);
        // Every type in As must be a base of T. GameplayController, for example, ends up bound
        // four times, as itself and as three interfaces, each with an undo step of its own.
        Bind<T>(component);
        (Bind<As>(component), ...);
        return component;
    }

    // Binds an instance the scene does not own, unless one is bound already.
    template <class T>
    void BindIfMissing(T& instance) {
        // An instance bound earlier wins, and since Bind is skipped it also stays bound when the
        // scene goes.
        if (!_container.Resolve<T>()) Bind<T>(instance);
    }

private:
    template <class T>
    void Bind(T& instance) {
        _container.Bind<T>(instance);
        // Plain pointers are captured instead of this, because the Builder is gone by the time the
        // step runs.
        Platform::Container* container = &_container;
        T* bound = &instance;
        _bindings.Add([container, bound] {
            // Leaves the entry alone if another instance has been bound since, such as that of a
            // newer scene. The bound pointer is only compared, never dereferenced, so the instance
            // may be destroyed already.
            if (container->Resolve<T>() == bound) container->Unbind<T>();
        });
    }

    Platform::Scene& _scene;
    Platform::Container& _container;
    MainSceneBindings& _bindings;
};

// The fighter template and the effect its fallen leave, unless a caller (a test,
// a benchmark) registered its own fighters first.
void RegisterFighterPools(Platform::Engine& engine) {
    auto& pool = engine.Service<Platform::ObjectPool>();
    // Returns before the effect is registered too, so a caller with its own fighters also has to
    // register any death effect they use.
    if (pool.IsRegistered(Fighter::DEFAULT_POOL_KEY)) return;
    // Holds the built-in values, which stay in use if the load fails.
    DeathEffectSettings effect;
    std::string error;
    if (auto json = engine.Service<Platform::AssetCatalogue>().Load(DeathEffectSettings::REFERENCE, error)) {
        std::vector<std::string> problems;
        effect = DeathEffectSettings::FromJson(*json, DeathEffectSettings::REFERENCE, problems);
        for (const std::string& problem : problems) Platform::Log::Warning("MainScene", problem);
    } else {
        Platform::Log::Warning("MainScene", error + "; the built-in death effect is used");
    }
    FighterDeathEffect::RegisterPool(pool, FighterDeathEffect::POOL_KEY, effect);
    FighterSettings fighter;
    // The fighter refers to its effect by pool key, so this must match the key registered just
    // above.
    fighter.deathEffectKey = FighterDeathEffect::POOL_KEY;
    Fighter::RegisterPool(pool, Fighter::DEFAULT_POOL_KEY, fighter);
}

}  // namespace

void MainScene::Build(Platform::Scene& scene) {
    Platform::Engine& engine = scene.GetEngine();
    // A named local, so the scope lasts until Build returns and covers every Add below.
    Platform::BuildScope scope(engine);
    Builder builder(scene);

    builder.BindIfMissing(engine.Service<Platform::Preferences>());
    // The interface is named explicitly; if deduced, the type would be NullAnalytics and the
    // instance would not be bound as IAnalytics.
    builder.BindIfMissing<IAnalytics>(engine.Service<NullAnalytics>());
    RegisterFighterPools(engine);

    // Creation order is wake order: the store-backed services first, the level
    // machinery last, so the first level is built with everything in place.
    builder.Add<EventUIDispatcher>("EventUIDispatcher");
    builder.Add<Tessel::Currency::CurrencyManager>("CurrencyManager");
    builder.Add<Tessel::Currency::Economy>("Economy");
    builder.Add<GameplayController, IBattleState, IPlayerProgress, ISkinProgress>("GameplayController");
    builder.Add<MetaController, IPopulationBalance>("MetaController");
    builder.Add<VibrationManager, IVibration>("VibrationManager");
    builder.Add<Playlist>("Playlist");
    builder.Add<UISettings>("UISettings");
    builder.Add<Tessel::SkinSystem::SkinSystem>("SkinSystem");
    builder.Add<SkinManager>("SkinManager");
    // Requires GameplayController and EventUIDispatcher, both created above.
    builder.Add<RewardBoxFlow, IRewardBoxFlow>("RewardBoxFlow");
    builder.Add<Fillbox, IFillboxState, IFillboxTarget>("Fillbox");
    builder.Add<RewardExtractor>("RewardExtractor");
    builder.Add<OfflineEarning>("OfflineEarning");
    builder.Add<InitialFillboxChecker>("InitialFillboxChecker");
    builder.Add<ForcesBalance>("ForcesBalance");
    builder.Add<FighterMovementSystem>("FighterMovementSystem");
    builder.Add<GameCompleteHandler>("GameCompleteHandler");
    builder.Add<LevelSystem>("LevelSystem");
    builder.Add<LevelController>("LevelController");
}

void MainScene::Register(Platform::SceneManager& scenes) { scenes.Register(NAME, &MainScene::Build); }
