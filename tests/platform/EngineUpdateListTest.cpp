/*
 * Checks which components the engine ticks and in what order while they switch their own ticking
 * on and off. Each ticker logs its calls under its name, and the tests compare complete frames
 * with exact lists. The order to keep is the one in which components woke, whenever they joined or
 * rejoined, and all Update calls come before the first LateUpdate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace Platform;

namespace {

using Log = std::vector<std::string>;

// Logs its Update and LateUpdate; what it ticks can be switched at any time.
class Ticker : public Component {
public:
    Ticker(Log& log, std::string name, bool ticks = true) : _log(log), _name(std::move(name)) {
        // Set in the constructor, before the component can wake, so that it starts out without
        // ticks.
        if (!ticks) SetTicks(false, false);
    }
    void Ticks(bool update, bool lateUpdate) { SetTicks(update, lateUpdate); }
    std::function<void()> onUpdate;

protected:
    void Update() override {
        _log.push_back(_name + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { _log.push_back(_name + ".LateUpdate"); }

private:
    Log& _log;
    std::string _name;
};

// The object is active from the start, so the order of calls to Make is also the wake order that
// the tests expect.
Ticker& Make(Engine& engine, Log& log, const std::string& name, bool ticks = true) {
    return engine.CreateGameObject(name).AddComponent<Ticker>(log, name, ticks);
}

TEST(EngineUpdateList, ComponentThatStartsTickingLaterKeepsItsWakeOrder) {
    Log log;
    Engine engine;
    Make(engine, log, "a");
    Ticker& b = Make(engine, log, "b", false);
    Make(engine, log, "c");
    engine.Tick(0.1f);
    EXPECT_EQ(log, (Log{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));

    log.clear();
    // b woke second, so it has to appear between a and c and not at the end.
    b.Ticks(true, false);  // Update only
    engine.Tick(0.1f);
    EXPECT_EQ(log, (Log{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
}

TEST(EngineUpdateList, SwitchingOffDuringItsOwnUpdateSkipsItsLateUpdateAndLaterFrames) {
    Log log;
    Engine engine;
    Ticker& a = Make(engine, log, "a");
    Make(engine, log, "b");
    engine.Tick(0.1f);
    log.clear();
    a.onUpdate = [&a] { a.Ticks(false, false); };
    engine.Tick(0.1f);
    // b still updates right after a drops out, so leaving in the middle of a pass must not skip
    // the next entry.
    EXPECT_EQ(log, (Log{"a.Update", "b.Update", "b.LateUpdate"}));
    log.clear();
    engine.Tick(0.1f);
    EXPECT_EQ(log, (Log{"b.Update", "b.LateUpdate"}));

    // Off and on again within one frame leaves a single entry.
    log.clear();
    // With the old hook in place, a would switch itself off again in its next Update.
    a.onUpdate = nullptr;
    a.Ticks(true, true);
    a.Ticks(false, false);
    a.Ticks(true, true);
    engine.Tick(0.1f);
    EXPECT_EQ(log, (Log{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(EngineUpdateList, SurvivorsKeepTheirOrderWhenManyTickersGo) {
    Log log;
    Engine engine;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 200; ++i) objects.push_back(&Make(engine, log, std::to_string(i)).GetGameObject());
    engine.Tick(0.1f);
    // Enough holes to compact the list at the end of the frame.
    for (int i = 0; i < 200; ++i)
        if (i % 4 != 0) engine.Destroy(*objects[static_cast<std::size_t>(i)]);
    // Carries out the 150 removals and leaves 0, 4, 8 up to 196. The other pointers in objects
    // dangle from here on.
    engine.Tick(0.1f);
    log.clear();
    // A ticker switched off and on rejoins in wake order after the compaction.
    objects[8]->GetComponent<Ticker>()->Ticks(false, false);
    engine.Tick(0.1f);
    objects[8]->GetComponent<Ticker>()->Ticks(true, false);
    log.clear();
    engine.Tick(0.1f);
    Log expected;
    for (int i = 0; i < 200; i += 4) expected.push_back(std::to_string(i) + ".Update");
    // Ticker 8 came back with Update only, so 50 updates are followed by 49 late updates.
    for (int i = 0; i < 200; i += 4)
        if (i != 8) expected.push_back(std::to_string(i) + ".LateUpdate");
    EXPECT_EQ(log, expected);
}

TEST(EngineUpdateList, SwitchingTicksOnADestroyedOrSleepingComponentIsHarmless) {
    Log log;
    Engine engine;
    GameObject& sleeping = engine.CreateGameObject("s");
    sleeping.SetActive(false);  // never woken
    Ticker& s = sleeping.AddComponent<Ticker>(log, "s", false);
    s.Ticks(true, true);
    Ticker& d = Make(engine, log, "d");
    engine.Destroy(d.GetGameObject());
    // d is still waiting for removal, so the reference is valid until the next Tick, but switching
    // its ticks on must not bring it back.
    d.Ticks(false, false);
    d.Ticks(true, true);
    engine.Tick(0.1f);
    EXPECT_TRUE(log.empty());
    sleeping.SetActive(true);  // wakes with the flags it has now
    engine.Tick(0.1f);
    EXPECT_EQ(log, (Log{"s.Update", "s.LateUpdate"}));
}

}  // namespace
