/*
 * Checks which callbacks a component receives, and in what order, as its object is created,
 * switched on and off, and destroyed. A recording component appends each callback to a log owned
 * by the test, and the test compares the whole log with an exact list, so an extra call fails as
 * surely as a missing one. Creation and SetActive act on the log at once, while Start, the updates
 * and the final removal need a Tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace Platform;

namespace {

// Records every lifecycle call as "name.Call".
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
    // Runs after the Update entry is logged, so whatever the hook triggers shows up behind that
    // entry.
    std::function<void()> onUpdate;

protected:
    void Awake() override { _log.push_back(_name + ".Awake"); }
    void OnEnable() override { _log.push_back(_name + ".OnEnable"); }
    void Start() override { _log.push_back(_name + ".Start"); }
    void Update() override {
        _log.push_back(_name + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { _log.push_back(_name + ".LateUpdate"); }
    void OnDisable() override { _log.push_back(_name + ".OnDisable"); }
    void OnDestroy() override { _log.push_back(_name + ".OnDestroy"); }

private:
    std::vector<std::string>& _log;
    std::string _name;
};

using Log = std::vector<std::string>;

TEST(EngineLifecycle, RunsCallbacksInOrderAcrossFrames) {
    Log log;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject& object = engine.CreateGameObject("a");
    object.AddComponent<Recorder>(log, "a");
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable"}));
    engine.Tick(0.1f);
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    log.clear();
    object.SetActive(false);
    engine.Tick(0.1f);
    object.SetActive(true);
    // The tick in between adds nothing, since an inactive object is not updated.
    EXPECT_EQ(log, (Log{"a.OnDisable", "a.OnEnable"}));
    log.clear();
    engine.Destroy(object);
    EXPECT_EQ(engine.ObjectCount(), 1u);  // deferred to the end of the frame
    engine.Tick(0.1f);
    // No Update is logged, so an object marked for destruction is already left out of the tick
    // that removes it.
    EXPECT_EQ(log, (Log{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST(EngineLifecycle, ObjectsMadeDuringUpdateStartNextFrame) {
    Log log;  // outlives the engine, whose teardown still reports
    Engine engine;
    Ref<GameObject> made;
    auto& spawner = engine.CreateGameObject("s").AddComponent<Recorder>(log, "s");
    spawner.onUpdate = [&] {
        // An empty Ref tests false, so only the first Update spawns; without this check every
        // frame would add another object.
        if (made) return;
        made = &engine.CreateGameObject("n");
        made->AddComponent<Recorder>(log, "n");
    };
    engine.Tick(0.1f);
    EXPECT_EQ(log, (Log{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "n.Awake", "n.OnEnable", "s.LateUpdate"}));
    log.clear();
    engine.Tick(0.1f);
    // The waiting Start runs ahead of all updates, even that of the older object.
    EXPECT_EQ(log, (Log{"n.Start", "s.Update", "n.Update", "s.LateUpdate", "n.LateUpdate"}));
}

TEST(EngineLifecycle, InactiveObjectWakesOnFirstActivation) {
    Log log;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject& parent = engine.CreateGameObject("p");
    parent.SetActive(false);
    // The child is itself active but sits under an inactive parent, which is enough to hold back
    // its Awake.
    GameObject& child = parent.CreateChild("c");
    child.AddComponent<Recorder>(log, "c");
    engine.Tick(0.1f);
    EXPECT_TRUE(log.empty());
    parent.SetActive(true);
    engine.Tick(0.1f);
    EXPECT_EQ(log, (Log{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST(EngineLifecycle, DestroyedObjectReadsAsNullAfterFrame) {
    Engine engine;
    GameObject& parent = engine.CreateGameObject("p");
    GameObject& child = parent.CreateChild("c");
    Ref<GameObject> childRef(&child);
    engine.Destroy(parent);
    // Destroying the parent takes the child with it, but both stay readable until the frame ends.
    EXPECT_TRUE(childRef);
    engine.Tick(0.1f);
    EXPECT_FALSE(childRef);
}

}  // namespace
