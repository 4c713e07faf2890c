/*
 * Checks components of which one per class may live: the first copy stays the instance, a later
 * copy reports an error and is removed, and the place is free again once the instance is
 * destroyed. Removal is complete only after an engine tick, so the tests of destruction tick
 * before they look at the result.
 */
#include <gtest/gtest.h>

#include "extensions/Singleton.h"
#include "platform/Engine.h"
#include "platform/Log.h"

using namespace Tessel::Extensions;
using Platform::GameObject;
using Platform::LogCapture;
using Platform::LogLevel;

namespace {

class LevelSystem : public Singleton<LevelSystem> {
public:
    int ownAwakes = 0;

protected:
    // The base call comes first because it decides whether this copy stays. The check after it
    // keeps a rejected copy from doing any set-up of its own.
    void Awake() override {
        Singleton::Awake();
        if (IsDestroying()) return;
        ++ownAwakes;
    }
};

class Settings : public Singleton<Settings> {};

TEST(Singleton, SecondCopyReportsItselfAndIsDestroyedFirstStays) {
    Platform::Engine engine;
    LogCapture log;
    GameObject& first = engine.CreateGameObject("First");
    LevelSystem& original = first.AddComponent<LevelSystem>();
    EXPECT_EQ(LevelSystem::Instance(), &original);

    GameObject& second = engine.CreateGameObject("Second");
    LevelSystem& copy = second.AddComponent<LevelSystem>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LevelSystem] Instance already exist. This one will be destroyed"));
    // The rejected copy can still be read here because it is removed in the tick below; after that
    // the reference must not be used.
    EXPECT_EQ(copy.ownAwakes, 0);
    EXPECT_EQ(original.ownAwakes, 1);
    engine.Tick(0.016f);
    EXPECT_EQ(LevelSystem::Instance(), &original);
    EXPECT_EQ(second.GetComponent<LevelSystem>(), nullptr);  // the component goes,
    EXPECT_FALSE(second.IsDestroying());                      // its object stays
    EXPECT_EQ(Settings::Instance(), nullptr);                 // one instance per class
}

TEST(Singleton, ALaterCopyTakesOverOnceTheInstanceIsDestroyed) {
    Platform::Engine engine;
    GameObject& first = engine.CreateGameObject("First");
    first.AddComponent<Settings>();
    engine.Destroy(first);
    engine.Tick(0.016f);
    EXPECT_EQ(Settings::Instance(), nullptr);  // reads as absent, never dangles
    LogCapture log;
    // The old instance is already gone when this one wakes, so it takes the place without an
    // error.
    Settings& next = engine.CreateGameObject("Next").AddComponent<Settings>();
    EXPECT_EQ(Settings::Instance(), &next);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    engine.DestroyAll();
}

TEST(Singleton, KeptInstanceMovesToThePersistentSceneAndWarnsWhenNotARoot) {
    Platform::Engine engine;
    LogCapture log;
    GameObject& parent = engine.CreateGameObject("Services");
    GameObject& holder = parent.CreateChild("Settings");
    {
        Platform::BuildScope scope(engine);
        // The flag can be set only once the component exists, so adding and flagging share one
        // build scope, and the outcome is checked after that scope has closed.
        holder.AddComponent<Settings>().SetKeptAcrossSceneLoads(true);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Settings] Instance is marked to survive scene loads"));
    // The holder is a child, so its parent has to move along with it; both end up in the
    // persistent scene.
    EXPECT_EQ(&parent.GetScene(), &engine.Scenes().PersistentScene());
    EXPECT_EQ(&holder.GetScene(), &engine.Scenes().PersistentScene());
    engine.DestroyAll();
}

}  // namespace
