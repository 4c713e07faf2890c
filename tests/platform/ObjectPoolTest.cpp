/*
 * Checks the life of pooled objects: built by a registered factory, injected once, woken in place,
 * parked when despawned and handed out again. A probe component counts its callbacks and notes its
 * position when enabled, which shows the order of steps inside Spawn. Resting objects hang under a
 * root in the persistent scene, so they outlast scene loads. Destruction is deferred by the
 * engine, so the tests tick before they look at its effects.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Scene.h"

using namespace Platform;

namespace {

// Bound in the container so that the tests can check by address that injection delivered this very
// object.
struct Arena {
    int id = 7;
};

// Counts the lifecycle calls a pooled object receives.
class Probe : public Component {
public:
    void Inject(Container& container) override {
        ++injects;
        arena = container.Resolve<Arena>();
    }
    void Awake() override { ++awakes; }
    void OnEnable() override {
        ++enables;
        // Taken at this moment because a later read could not tell whether the object was placed
        // before or after it was enabled.
        positionAtEnable = GetTransform().Position();
    }
    void OnDisable() override { ++disables; }

    int injects = 0, awakes = 0, enables = 0, disables = 0;
    Arena* arena = nullptr;
    glm::vec3 positionAtEnable{0.0f};
};

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the first spawn, as the probe resolves its arena while being
        // injected.
        engine.GetContainer().Bind(arena);
        // Each call makes two engine objects, the fighter and its body, which matters wherever
        // objects are counted.
        pool.Register("fighter", [this](Engine& e) -> GameObject& {
            ++made;
            GameObject& object = e.CreateGameObject("Fighter");
            object.AddComponent<Probe>();
            object.CreateChild("Body");
            return object;
        });
    }
    static Probe& ProbeOf(GameObject& object) { return *object.GetComponent<Probe>(); }

    Engine engine;
    Arena arena;
    // Declared after engine because its initialiser uses it; members are destroyed in reverse, so
    // the pool goes first.
    ObjectPool pool{engine};
    int made = 0;
    // The first argument is w, so this is the identity rotation.
    const glm::quat noRotation{1, 0, 0, 0};
};

TEST_F(ObjectPoolTest, SpawnPlacesAnActiveInjectedObjectUnderTheParent) {
    GameObject& level = engine.CreateGameObject("Level");
    // Moved away from the origin so that world and local positions differ: x = 3 taken as local
    // would end up at 13.
    level.GetTransform().SetPosition({10, 0, 0});
    GameObject& fighter = pool.Spawn("fighter", {3, 4, 0}, RotationZ(90), &level.GetTransform());
    EXPECT_TRUE(fighter.ActiveInHierarchy());
    EXPECT_EQ(fighter.GetTransform().Parent(), &level.GetTransform());
    EXPECT_NEAR(fighter.GetTransform().Position().x, 3, 1e-5);  // world position, not local
    EXPECT_NEAR(fighter.GetTransform().EulerZ(), 90, 1e-3);
    EXPECT_TRUE(pool.IsPooled(fighter));
    Probe& probe = ProbeOf(fighter);
    EXPECT_EQ(probe.injects, 1);
    EXPECT_EQ(probe.arena, &arena);
    EXPECT_EQ(probe.awakes, 1);
    EXPECT_NEAR(probe.positionAtEnable.x, 3, 1e-5);  // woken already in place
}

TEST_F(ObjectPoolTest, DespawnDisablesAndParksUnderThePersistentRoot) {
    GameObject& fighter = pool.Spawn("fighter", {1, 1, 0}, noRotation);
    pool.Despawn(fighter);
    EXPECT_FALSE(fighter.ActiveSelf());
    EXPECT_EQ(fighter.GetTransform().Parent(), &pool.Root());
    EXPECT_EQ(&pool.Root().GetGameObject().GetScene(), &engine.Scenes().PersistentScene());
    // The object leaves the active state by being disabled, not by being destroyed, so its probe
    // can still be read.
    EXPECT_EQ(ProbeOf(fighter).disables, 1);
    EXPECT_EQ(pool.RestingCount("fighter"), 1u);

    pool.Despawn(fighter);  // twice is harmless
    EXPECT_EQ(pool.RestingCount("fighter"), 1u);
}

TEST_F(ObjectPoolTest, ReusesRestingObjectsLastInFirstOutWithoutRebuilding) {
    GameObject& first = pool.Spawn("fighter", {}, noRotation);
    GameObject& second = pool.Spawn("fighter", {}, noRotation);
    pool.Despawn(first);
    pool.Despawn(second);
    // Second was despawned last and so comes back first.
    EXPECT_EQ(&pool.Spawn("fighter", {5, 0, 0}, noRotation), &second);
    EXPECT_EQ(&pool.Spawn("fighter", {}, noRotation), &first);
    EXPECT_EQ(made, 2);
    // That makes 2 * 2 + 1 = 5; a rebuilt fighter would raise it to 7.
    EXPECT_EQ(engine.ObjectCount(), 2u * 2 + 1);  // two fighters with bodies, the root
    Probe& probe = ProbeOf(second);
    EXPECT_EQ(probe.injects, 1);  // injected once, however often reused
    EXPECT_EQ(probe.awakes, 1);
    // One for each spawn, while Awake stays at one for the whole life of the object.
    EXPECT_EQ(probe.enables, 2);
    EXPECT_NEAR(probe.positionAtEnable.x, 5, 1e-5);
    EXPECT_TRUE(second.ActiveInHierarchy());
}

TEST_F(ObjectPoolTest, PrewarmedObjectsRestInjectedButAsleepUntilSpawned) {
    pool.Prewarm("fighter", 3);
    // Prewarm tops up to the given number and does not add to it: three already rest, so nothing
    // is made.
    pool.Prewarm("fighter", 2);  // already enough
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.RestingCount("fighter"), 3u);
    GameObject& fighter = pool.Spawn("fighter", {}, noRotation);
    EXPECT_EQ(made, 3);
    Probe& probe = ProbeOf(fighter);
    EXPECT_EQ(probe.injects, 1);
    EXPECT_EQ(probe.awakes, 1);
    EXPECT_EQ(probe.enables, 1);
    // Zero here and one enable above mean the object was never switched on while it was being
    // prewarmed.
    EXPECT_EQ(probe.disables, 0);
}

TEST_F(ObjectPoolTest, RestingObjectsSurviveASceneLoad) {
    GameObject* fighter = nullptr;
    engine.Scenes().Register("Battle", [&](Scene& scene) {
        GameObject& level = scene.CreateGameObject("Level");
        fighter = &pool.Spawn("fighter", {}, noRotation, &level.GetTransform());
    });
    engine.Scenes().Register("Menu", [](Scene&) {});
    engine.Scenes().LoadScene("Battle");
    engine.Tick(0.016f);
    // Fatal, because the lines below dereference the pointer that the scene's setup fills in.
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->GetScene().Name(), "Battle");
    Ref<GameObject> ref(fighter);
    // Parking moves the fighter out of the Battle scene, so it is not lost with its level when
    // Menu loads.
    pool.Despawn(*fighter);
    engine.Scenes().LoadScene("Menu");
    engine.Tick(0.016f);
    ASSERT_TRUE(ref);
    EXPECT_EQ(&pool.Spawn("fighter", {}, noRotation), fighter);
    // Spawned without a parent, it joins the scene that is loaded now.
    EXPECT_EQ(fighter->GetScene().Name(), "Menu");
}

TEST_F(ObjectPoolTest, ObjectsDestroyedFromOutsideAreNeitherReusedNorACrash) {
    GameObject& level = engine.CreateGameObject("Level");
    pool.Spawn("fighter", {}, noRotation, &level.GetTransform());  // dies with its level
    GameObject& resting = pool.Spawn("fighter", {}, noRotation);
    pool.Despawn(resting);
    engine.Destroy(level);
    engine.Destroy(resting);
    engine.Tick(0.016f);
    // The pool must notice that a resting object has died, or the next spawn would hand out a
    // dangling one.
    EXPECT_EQ(pool.RestingCount("fighter"), 0u);
    GameObject& fresh = pool.Spawn("fighter", {}, noRotation);
    // Two earlier fighters plus a new one, so neither of the destroyed two came back.
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(fresh.ActiveInHierarchy());
}

TEST_F(ObjectPoolTest, UnknownKeyLogsAndGivesAnEmptyObjectThatDespawnDestroys) {
    LogCapture log;
    GameObject& level = engine.CreateGameObject("Level");
    // Spawn returns a reference, so even an unknown key has to yield an object; it takes its name
    // from the key and its place from the arguments.
    GameObject& stray = pool.Spawn("dragon", {2, 0, 0}, noRotation, &level.GetTransform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[ObjectPool] Unknown key 'dragon'"));
    EXPECT_EQ(stray.Name(), "dragon");
    EXPECT_EQ(stray.GetTransform().Parent(), &level.GetTransform());
    EXPECT_TRUE(stray.Components().empty());
    EXPECT_FALSE(pool.IsPooled(stray));

    Ref<GameObject> ref(&stray);
    // There is no pool entry to return it to, so it is destroyed, which takes effect in the next
    // tick.
    pool.Despawn(stray);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'dragon' was not made by the pool"));
    engine.Tick(0.016f);
    EXPECT_FALSE(ref);

    pool.Prewarm("dragon", 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot prewarm unknown key 'dragon'"));
}

}  // namespace
