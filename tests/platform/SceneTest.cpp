/*
 * Covers scene loading and delayed calls on a component, using small scenes registered as builder
 * callbacks. A load runs the builder, injects services and then wakes the components, and the
 * tests tick the engine to move loads, destruction and timers along. Expected values are read only
 * after the frames that should have produced them.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace Platform;

namespace {

struct Service {
    int value = 7;
};

class Consumer : public Component {
public:
    Service* service = nullptr;
    // Stays -1 if Awake has not run or ran without a service, so reading 7 proves that injection
    // came first.
    int seenInAwake = -1;
    void Inject(Container& container) override { service = container.Resolve<Service>(); }

protected:
    void Awake() override { seenInAwake = service ? service->value : -1; }
};

TEST(Scenes, AsyncLoadIsHeldBackUntilActivationIsAllowed) {
    Engine engine;
    Service service;
    engine.GetContainer().Bind(service);
    Consumer* made = nullptr;
    engine.Scenes().Register("MainScene", [&](Scene& scene) {
        made = &scene.CreateGameObject("consumer").AddComponent<Consumer>();
        EXPECT_FALSE(made->IsAwake());  // nothing runs before the scene is built and injected
    });
    AsyncOperation& op = engine.Scenes().LoadSceneAsync("MainScene", LoadSceneMode::Additive);
    op.SetAllowSceneActivation(false);
    int completed = 0;
    op.Completed.Subscribe([&](AsyncOperation&) { ++completed; });
    engine.Run(5, 0.1f);
    // Progress stops at 0.9 while activation is held back, however many frames pass, and the
    // builder has not run yet.
    EXPECT_FLOAT_EQ(op.Progress(), 0.9f);
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(made, nullptr);
    op.SetAllowSceneActivation(true);
    engine.Tick(0.1f);
    ASSERT_TRUE(op.IsDone());
    EXPECT_EQ(completed, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seenInAwake, 7);
    ASSERT_NE(engine.Scenes().GetScene("MainScene"), nullptr);
    EXPECT_EQ(engine.Scenes().GetScene("MainScene")->Roots().size(), 1u);
}

TEST(Scenes, SingleLoadReplacesScenesButKeepsPersistentObjects) {
    Engine engine;
    engine.Scenes().Register("A", [](Scene& scene) { scene.CreateGameObject("a"); });
    engine.Scenes().Register("B", [](Scene& scene) { scene.CreateGameObject("b"); });
    engine.Scenes().LoadScene("A");
    GameObject& keeper = engine.CreateGameObject("keeper");
    // Has to come before the load of B, which would otherwise take the keeper away with the old
    // scene.
    engine.Scenes().DontDestroyOnLoad(keeper);
    Ref<GameObject> keeperRef(&keeper);
    engine.Scenes().LoadScene("B");
    engine.Tick(0.1f);
    EXPECT_EQ(engine.Scenes().GetScene("A"), nullptr);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(engine.ObjectCount(), 2u);  // keeper and b
}

TEST(Scenes, UnknownSceneFailsWithoutCrashing) {
    Engine engine;
    // Must exist before the load starts, so that it catches the message logged for the unknown
    // name.
    LogCapture capture;
    AsyncOperation& op = engine.Scenes().LoadSceneAsync("Nope");
    engine.Tick(0.1f);
    // A failed load also counts as done, so waiting on IsDone ends, and Failed tells the two
    // outcomes apart.
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(op.Failed());
    EXPECT_TRUE(capture.Contains("[SceneManager] Scene 'Nope' is not registered"));
}

class Counter : public Component {};

TEST(Invoker, DelayedCallRunsOnceInGameTimeAndCanBeCancelled) {
    Engine engine;
    auto& owner = engine.CreateGameObject("o").AddComponent<Counter>();
    int calls = 0, repeats = 0, cancelled = 0;
    owner.Invoke(0.25f, [&] { ++calls; });
    // The last argument is the repeat interval: the calls fall due at 0.1, 0.2 and 0.3 s, one in
    // each of the three frames.
    owner.Invoke(0.1f, [&] { ++repeats; }, 0.1f);
    engine.Run(2, 0.1f);
    EXPECT_EQ(calls, 0);
    engine.Run(1, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(repeats, 3);
    // Ends the repeating call; left alone, it would fire again in the next frame, before the owner
    // is destroyed.
    owner.CancelInvoke();
    owner.Invoke(0.15f, [&] { ++cancelled; });  // due after the destruction at the end of the next frame
    engine.Destroy(owner.GetGameObject());
    engine.Run(5, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(cancelled, 0);
}

}  // namespace
