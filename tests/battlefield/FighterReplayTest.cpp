// Whole fighter frames replayed from fixed scenes. The deaths, the live count and
// every live fighter's position of every frame are folded into one hash, recorded
// from a reference run of the fighter frame. A change to how the frame is computed
// that alters a single contact, arrival, shot or step shows here, with one worker
// and with many.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/FighterMovement.h"
#include "battlefield/StageFixture.h"
#include "battlefield/Tower.h"
#include "platform/JobSystem.h"
#include "platform/ObjectPool.h"
#include "platform/Random.h"
#include "platform/Transform.h"

namespace {

using StageTest::FRAME;

// FNV-1a over the bytes of each value folded in.
class Hash {
public:
    template <class T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes) _value = (_value ^ byte) * 1099511628211ull;
    }
    void Add(glm::vec3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    std::uint64_t Value() const { return _value; }

private:
    std::uint64_t _value = 14695981039346656037ull;
};

struct Outcome {
    std::uint64_t hash = 0;
    int deaths = 0;
    int live = 0;
};

// A battlefield of buildings with stored paths, optional towers, crowds of fighters
// placed on straight lanes and send orders at fixed frames.
class ReplayField {
public:
    explicit ReplayField(int workers) {
        FighterGroupsSystem::Clear();
        auto& container = _engine.GetContainer();
        container.Bind<IPopulationBalance>(_balance);
        container.Bind<IBattleState>(_battle);
        container.Bind<IVibration>(_vibration);
        _battle.started = true;
        _engine.Service<Platform::JobSystem>().SetWorkerCount(workers);
        _engine.Service<Platform::Random>().SetSeed(5);
        Fighter::RegisterPool(_engine.Service<Platform::ObjectPool>(), Fighter::DEFAULT_POOL_KEY,
                              FighterSettings{});
        _movement = &_engine.CreateGameObject("Movement").AddComponent<FighterMovementSystem>();
        // Small ranges, so that even the small scenes are split between workers.
        _movement->SetGrain(16);
        container.Bind<FighterMovementSystem>(*_movement);
        _level = &_engine.CreateGameObject("Level");
        _created.Reset(Fighter::FighterCreated(), [this](Fighter& fighter) { _live[_nextId++] = &fighter; });
        _died.Reset(Fighter::FighterDied(), [this](Fighter& fighter) {
            for (auto it = _live.begin(); it != _live.end(); ++it)
                if (it->second == &fighter) {
                    _frameDeaths.push_back(it->first);
                    _live.erase(it);
                    return;
                }
        });
    }
    ~ReplayField() {
        _created.Release();
        _died.Release();
        _engine.DestroyAll();
        FighterGroupsSystem::Clear();
    }

    int AddBuilding(PlayerType owner, glm::vec2 position, float towerFireRate = 0.0f) {
        Platform::BuildScope scope(_engine);
        Platform::GameObject& object = _engine.CreateGameObject("Building", &_level->GetTransform());
        object.GetTransform().SetPosition(glm::vec3(position, 0.0f));
        object.AddComponent<Population>();
        object.AddComponent<Spawner>();
        object.AddComponent<PathHolder>();
        _buildings.push_back(&object.AddComponent<Building>(owner));
        if (towerFireRate > 0.0f) {
            Tower& tower = object.AddComponent<Tower>(Tower::Parts{}, 1u << FighterSettings{}.layer);
            tower.SetFireRate(towerFireRate);
        }
        return static_cast<int>(_buildings.size()) - 1;
    }

    // Paths between every pair, then a frame of no time so that every building starts.
    void Ready() {
        for (Building* building : _buildings) building->GetPathHolder()->GeneratePathCache(_buildings);
        _engine.Tick(0.0f);
    }

    // `count` fighters of `owner` in a block of `columns` by count / columns, `spacing`
    // apart, the block's near edge at `from`, each walking straight on its own lane
    // to the building `target`.
    void Crowd(PlayerType owner, glm::vec2 from, int target, int count, int columns, float spacing) {
        auto& pool = _engine.Service<Platform::ObjectPool>();
        Building& goal = *_buildings[static_cast<std::size_t>(target)];
        const glm::vec2 end(goal.GetTransform().Position());
        const glm::vec2 along = glm::normalize(end - from);
        const glm::vec2 across(-along.y, along.x);
        const int rows = count / columns;
        for (int i = 0; i < count; ++i) {
            const float back = static_cast<float>(i % columns) * spacing;
            const float side =
                (static_cast<float>(i / columns) - 0.5f * static_cast<float>(rows - 1)) * spacing;
            const glm::vec3 start(from - along * back + across * side, 0.0f);
            const glm::vec3 lane(end + across * side, 0.0f);
            const glm::vec3 centre(end, 0.0f);
            const std::vector<PathNode> route = {PathNode{start, start, {}}, PathNode{lane, lane, {}},
                                                 PathNode{centre, centre, {}}};
            auto& object = pool.Spawn(Fighter::DEFAULT_POOL_KEY, start, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                      &_level->GetTransform());
            object.GetComponent<Fighter>()->Init(owner, goal, 0.5f, route, 1, Fighter::NORMAL_SPEED);
        }
    }

    // A send order from building `from` to building `to` at frame `frame`.
    void SendAt(int frame, int from, int to) { _orders.push_back({frame, from, to}); }

    Outcome Run(int frames) {
        Hash hash;
        int deaths = 0;
        for (int frame = 0; frame < frames; ++frame) {
            for (const Order& order : _orders)
                if (order.frame == frame)
                    _buildings[static_cast<std::size_t>(order.from)]->SendTo(
                        *_buildings[static_cast<std::size_t>(order.to)]);
            _frameDeaths.clear();
            _engine.Tick(FRAME);
            hash.Add(frame);
            hash.Add(_movement->Count());
            for (int id : _frameDeaths) hash.Add(id);
            deaths += static_cast<int>(_frameDeaths.size());
            for (const auto& [id, fighter] : _live) {
                hash.Add(id);
                hash.Add(fighter->Position());
                hash.Add(fighter->GetTransform().Position());
            }
        }
        return {hash.Value(), deaths, static_cast<int>(_movement->Count())};
    }

private:
    struct Order {
        int frame, from, to;
    };
    StageTest::FakeBalance _balance;
    StageTest::FakeBattleState _battle;
    StageTest::FakeVibration _vibration;
    Platform::Engine _engine;
    FighterMovementSystem* _movement = nullptr;
    Platform::GameObject* _level = nullptr;
    std::vector<Building*> _buildings;
    std::vector<Order> _orders;
    std::map<int, Fighter*> _live;  // by creation order
    std::vector<int> _frameDeaths;
    int _nextId = 0;
    Platform::Subscription _created, _died;
};

// Two sides, a handful of fighters and sends.
void SmallScene(ReplayField& field) {
    const int west = field.AddBuilding(PlayerType::First, {-8, 0});
    const int east = field.AddBuilding(PlayerType::Second, {8, 0});
    const int north = field.AddBuilding(PlayerType::Neutral, {0, 6});
    field.Ready();
    field.Crowd(PlayerType::First, {-6, 0}, east, 6, 3, 0.5f);
    field.Crowd(PlayerType::Second, {6, 0.2f}, west, 6, 2, 0.5f);
    field.SendAt(10, west, north);
    field.SendAt(40, east, north);
    field.SendAt(90, east, west);
}

// Two dense blocks head-on, packed closer than a contact reach, so that the first
// fighter found is often of the same side; sends arrive through the melee.
void CrowdedScene(ReplayField& field) {
    const int west = field.AddBuilding(PlayerType::First, {-14, 0});
    const int east = field.AddBuilding(PlayerType::Second, {14, 0});
    const int south = field.AddBuilding(PlayerType::Third, {0, -10});
    field.Ready();
    field.Crowd(PlayerType::First, {-3, 0}, east, 800, 40, 0.2f);
    field.Crowd(PlayerType::Second, {3, 0}, west, 600, 30, 0.2f);
    field.Crowd(PlayerType::Third, {0, -4}, west, 300, 15, 0.25f);
    for (int frame = 0; frame < 240; frame += 48) {
        field.SendAt(frame, west, east);
        field.SendAt(frame + 8, east, west);
        field.SendAt(frame + 16, south, east);
    }
}

// Fighters of three sides walking past a neutral tower and an owned one; the
// neutral tower's building is attacked, so it may change sides.
void TowerScene(ReplayField& field) {
    const int west = field.AddBuilding(PlayerType::First, {-15, 0});
    const int east = field.AddBuilding(PlayerType::Second, {15, 0});
    const int neutralTower = field.AddBuilding(PlayerType::Neutral, {0, 1.5f}, 6.0f);
    field.AddBuilding(PlayerType::Third, {0, -2.0f}, 4.0f);
    const int far = field.AddBuilding(PlayerType::Third, {0, -14});
    field.Ready();
    field.Crowd(PlayerType::First, {-8, 0}, east, 150, 15, 0.4f);
    field.Crowd(PlayerType::Second, {8, 0.5f}, west, 120, 12, 0.4f);
    field.Crowd(PlayerType::Second, {6, 4}, neutralTower, 40, 8, 0.3f);
    field.SendAt(20, far, west);
    field.SendAt(60, west, neutralTower);
    field.SendAt(100, east, far);
}

// Eight sides on a ring, all converging on a neutral centre and across it.
void ManySidesScene(ReplayField& field) {
    std::vector<int> ring;
    for (int side = 0; side < 8; ++side) {
        const float angle = 6.2831853f * static_cast<float>(side) / 8.0f;
        ring.push_back(field.AddBuilding(static_cast<PlayerType>(side + 1),
                                         {16 * std::cos(angle), 16 * std::sin(angle)}));
    }
    const int centre = field.AddBuilding(PlayerType::Neutral, {0, 0});
    field.Ready();
    for (int side = 0; side < 8; ++side) {
        const float angle = 6.2831853f * static_cast<float>(side) / 8.0f;
        const glm::vec2 out(std::cos(angle), std::sin(angle));
        field.Crowd(static_cast<PlayerType>(side + 1), out * 11.0f,
                    ring[static_cast<std::size_t>((side + 4) % 8)], 120, 12, 0.3f);
        field.SendAt(5 * side, ring[static_cast<std::size_t>(side)], centre);
        field.SendAt(100 + 5 * side, ring[static_cast<std::size_t>(side)],
                     ring[static_cast<std::size_t>((side + 3) % 8)]);
    }
}

struct Scene {
    const char* name;
    void (*build)(ReplayField&);
    int frames;
    Outcome expected;
};

const Scene SCENES[] = {
    {"Small", SmallScene, 240, {17664909086140855788ull, 16, 16}},
    {"Crowded", CrowdedScene, 240, {12586480877434250704ull, 1366, 370}},
    {"Towers", TowerScene, 300, {17615635687134975638ull, 274, 69}},
    {"ManySides", ManySidesScene, 300, {6608418994929045798ull, 962, 88}},
};

struct ReplayCase {
    const Scene* scene;
    int workers;  // 0: every core
};

std::string Name(const ReplayCase& c) {
    return std::string(c.scene->name) +
           (c.workers == 0 ? "AllWorkers" : "Workers" + std::to_string(c.workers));
}
void PrintTo(const ReplayCase& c, std::ostream* out) { *out << Name(c); }

std::vector<ReplayCase> Cases() {
    std::vector<ReplayCase> cases;
    for (const Scene& scene : SCENES)
        for (int workers : {1, 3, 0}) cases.push_back({&scene, workers});
    return cases;
}

class FighterReplayTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(FighterReplayTest, FramesMatchTheRecordedBattle) {
    const ReplayCase& c = GetParam();
    ReplayField field(c.workers);
    c.scene->build(field);
    const Outcome outcome = field.Run(c.scene->frames);
    EXPECT_EQ(outcome.deaths, c.scene->expected.deaths);
    EXPECT_EQ(outcome.live, c.scene->expected.live);
    EXPECT_EQ(outcome.hash, c.scene->expected.hash);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FighterReplayTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
