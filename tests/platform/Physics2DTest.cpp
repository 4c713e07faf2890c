/*
 * Checks circle queries against circle and box colliders, both for exact geometry and for the grid
 * that narrows the search. A collider registers when it becomes active and leaves when disabled or
 * destroyed, and hits are reported in registration order. Moving a transform is not enough: the
 * service sees the new place after MarkMoved and SyncTransforms, or at once through SetPosition.
 * The randomised tests compare the service with a plain loop over all colliders, and the last test
 * does the same for queries from several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JobSystem.h"
#include "platform/Log.h"
#include "platform/Physics2D.h"
#include "platform/Random.h"

using namespace Platform;

namespace {

class Physics2DTest : public ::testing::Test {
protected:
    Engine engine;
    Physics2D& physics = engine.Service<Physics2D>();

    // Layer and position are set before the collider is added, because it is filed in the grid at
    // the place it has when it registers.
    CircleCollider2D& Circle(glm::vec2 at, float radius, int layer = 0, glm::vec2 offset = glm::vec2(0.0f)) {
        GameObject& object = Object(at, layer);
        return object.AddComponent<CircleCollider2D>(radius, offset);
    }
    BoxCollider2D& Box(glm::vec2 at, glm::vec2 size, float degrees = 0.0f, int layer = 0) {
        GameObject& object = Object(at, layer);
        // Turned before the collider exists, so no MarkMoved is needed afterwards.
        object.GetTransform().SetEulerZ(degrees);
        return object.AddComponent<BoxCollider2D>(size);
    }
    GameObject& Object(glm::vec2 at, int layer) {
        GameObject& object = engine.CreateGameObject("collider");
        object.SetLayer(layer);
        object.GetTransform().SetPosition(glm::vec3(at, 0.0f));
        return object;
    }

    // Output of OverlapCircleAll, which replaces the old contents, so tests can reuse it without
    // clearing.
    std::vector<Collider2D*> hits;
};

struct OverlapCase {
    const char* name;
    bool box;
    glm::vec2 size;  // box size, or (radius, unused) for a circle
    float degrees;
    glm::vec2 query;
    float queryRadius;
    bool expected;
};

TEST_F(Physics2DTest, OverlapTableMatchesGeometry) {
    // Touching counts as a hit. For the 2 by 2 box, the point (1.4, 1.4) is 0.4 past the corner on
    // both axes, a distance of about 0.57 and beyond the radius of 0.5, while (1.3, 1.3) is about
    // 0.42 away and hits. For the thin box turned by 45 degrees, (0.7, 0.7) lies about 0.99 along
    // its axis, just inside the half length of 1.
    const OverlapCase cases[] = {
        {"circles overlap", false, {1.0f, 0}, 0, {1.2f, 0}, 0.5f, true},
        {"circles apart", false, {1.0f, 0}, 0, {1.6f, 0}, 0.5f, false},
        {"circles touch", false, {1.0f, 0}, 0, {1.5f, 0}, 0.5f, true},
        {"circle inside circle", false, {2.0f, 0}, 0, {0.1f, 0.1f}, 0.1f, true},
        {"zero query radius inside", false, {1.0f, 0}, 0, {0.5f, 0.5f}, 0.0f, true},
        {"box edge touch", true, {2, 2}, 0, {1.5f, 0}, 0.5f, true},
        {"box side miss", true, {2, 2}, 0, {1.6f, 0}, 0.5f, false},
        {"box corner miss (inside bounding square)", true, {2, 2}, 0, {1.4f, 1.4f}, 0.5f, false},
        {"box corner hit", true, {2, 2}, 0, {1.3f, 1.3f}, 0.5f, true},
        {"thin box along x, point up the diagonal", true, {2, 0.2f}, 0, {0.7f, 0.7f}, 0.05f, false},
        {"thin box turned 45, point up the diagonal", true, {2, 0.2f}, 45, {0.7f, 0.7f}, 0.05f, true},
        {"thin box turned 45, point on x", true, {2, 0.2f}, 45, {0.9f, 0}, 0.05f, false},
        {"thin box turned 90, point on y", true, {2, 0.2f}, 90, {0, 0.95f}, 0.01f, true},
        {"negative query radius", false, {1.0f, 0}, 0, {0, 0}, -1.0f, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The casts give both branches one common type, which the conditional operator needs here.
        Collider2D& collider = c.box ? static_cast<Collider2D&>(Box({0, 0}, c.size, c.degrees))
                                     : static_cast<Collider2D&>(Circle({0, 0}, c.size.x));
        EXPECT_EQ(collider.OverlapsCircle(c.query, c.queryRadius), c.expected);
        // The same answer has to come from the shape itself and from the search through the
        // service.
        EXPECT_EQ(physics.OverlapCircle(c.query, c.queryRadius, ~0u) == &collider, c.expected);
        // Every case sits at the origin, so the collider must be gone before the next one, without
        // waiting for a tick.
        engine.DestroyImmediate(collider.GetGameObject());
        EXPECT_EQ(physics.ColliderCount(), 0u);
    }
}

TEST_F(Physics2DTest, LayerMaskSelectsLayers) {
    CircleCollider2D& onThree = Circle({0, 0}, 1.0f, 3);
    // Bit n of the mask stands for layer n.
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.1f, 1u << 3), &onThree);
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.1f, 1u << 2), nullptr);
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.1f, (1u << 2) | (1u << 3)), &onThree);
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.1f, 0u), nullptr);
    CircleCollider2D& onThirtyOne = Circle({0, 0}, 1.0f, 31);
    // The highest layer uses the top bit, so the shifted one has to be unsigned. The first circle
    // overlaps as well, but its layer is not in the mask.
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.1f, 1u << 31), &onThirtyOne);
}

TEST_F(Physics2DTest, IgnoredColliderIsNeverFound) {
    CircleCollider2D& self = Circle({0, 0}, 0.5f);
    // Self is the only collider so far and lies right under the query, so a null result can only
    // come from the ignore argument.
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.5f, ~0u, &self), nullptr);
    CircleCollider2D& other = Circle({0.6f, 0}, 0.5f);
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.5f, ~0u, &self), &other);
    physics.OverlapCircleAll({0, 0}, 0.5f, ~0u, hits, &self);
    EXPECT_EQ(hits, std::vector<Collider2D*>{&other});
}

TEST_F(Physics2DTest, EarliestRegisteredWinsWhateverTheCell) {
    // Spread over cells so bucket order differs from registration order.
    CircleCollider2D& a = Circle({2.5f, 0}, 2.6f);
    CircleCollider2D& b = Circle({-0.5f, 0}, 0.6f);
    CircleCollider2D& c = Circle({0.2f, 0}, 0.3f);
    // All three overlap the query: a reaches from 2.5 back to -0.1, and b and c are nearer still.
    // The winner is the first registered, not the closest.
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.2f, ~0u), &a);
    physics.OverlapCircleAll({0, 0}, 0.2f, ~0u, hits);
    EXPECT_EQ(hits, (std::vector<Collider2D*>{&a, &b, &c}));

    // Re-enabling registers anew, behind the others.
    a.SetEnabled(false);
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.2f, ~0u), &b);
    a.SetEnabled(true);
    // Had a kept its old place in the order, it would win again here.
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.2f, ~0u), &b);
    physics.OverlapCircleAll({0, 0}, 0.2f, ~0u, hits);
    EXPECT_EQ(hits, (std::vector<Collider2D*>{&b, &c, &a}));
}

TEST_F(Physics2DTest, MovedColliderIsRebucketedOnSync) {
    CircleCollider2D& mover = Circle({0, 0}, 0.25f, 0, {0.5f, 0});
    Transform& transform = mover.GetTransform();
    transform.SetPosition({10.0f, -7.0f, 0});
    // Until synced the service still sees the old place.
    EXPECT_EQ(physics.OverlapCircle({0.5f, 0}, 0.1f, ~0u), &mover);
    physics.MarkMoved(mover);
    physics.MarkMoved(mover);  // marking twice is harmless
    physics.SyncTransforms();
    EXPECT_EQ(physics.OverlapCircle({0.5f, 0}, 0.1f, ~0u), nullptr);
    // The collider sits at the position plus its offset: 10 + 0.5 = 10.5.
    EXPECT_EQ(physics.OverlapCircle({10.5f, -7.0f}, 0.1f, ~0u), &mover);

    // The offset turns with the object.
    transform.SetEulerZ(90.0f);
    physics.MarkMoved(mover);
    physics.SyncTransforms();
    // A quarter turn takes the offset (0.5, 0) to (0, 0.5), so the centre is at -7 + 0.5 = -6.5 on
    // y.
    EXPECT_EQ(physics.OverlapCircle({10.0f, -6.5f}, 0.1f, ~0u), &mover);
    EXPECT_EQ(physics.OverlapCircle({10.5f, -7.0f}, 0.1f, ~0u), nullptr);
}

TEST_F(Physics2DTest, SetPositionMovesAcrossCellsKeepingTheOffset) {
    CircleCollider2D& mover = Circle({0, 0}, 0.2f, 0, {0, 1.0f});
    CircleCollider2D& bystander = Circle({0.3f, 0.3f}, 0.1f);
    for (int step = 0; step < 50; ++step) {
        // Runs from (-9, 3) to (9.13, -7.29) in steps shorter than a cell, so some steps stay
        // within a cell and others cross into the next.
        glm::vec2 at{step * 0.37f - 9.0f, step * -0.21f + 3.0f};
        physics.SetPosition(mover, at);
        // There is no SyncTransforms here: SetPosition has to update the grid by itself.
        EXPECT_EQ(physics.OverlapCircle(at + glm::vec2(0, 1.0f), 0.05f, ~0u), &mover) << step;
    }
    // The mover passed through many cells; a stale entry or a damaged neighbour would show up in
    // this list.
    physics.OverlapCircleAll({0.3f, 0.3f}, 0.05f, ~0u, hits);
    EXPECT_EQ(hits, std::vector<Collider2D*>{&bystander});
}

TEST_F(Physics2DTest, InactiveAndDestroyedCollidersAreGone) {
    CircleCollider2D& disabled = Circle({0, 0}, 1.0f);
    CircleCollider2D& inactive = Circle({0, 0}, 1.0f);
    CircleCollider2D& destroyedComponent = Circle({0, 0}, 1.0f);
    CircleCollider2D& destroyedObject = Circle({0, 0}, 1.0f);
    EXPECT_EQ(physics.ColliderCount(), 4u);

    disabled.SetEnabled(false);
    inactive.GetGameObject().SetActive(false);
    // One collider goes by itself and the other along with its whole object; both removals wait
    // for the tick.
    engine.Destroy(destroyedComponent);
    engine.Destroy(destroyedObject.GetGameObject());
    engine.Tick(0.016f);
    EXPECT_EQ(physics.ColliderCount(), 0u);
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 1.0f, ~0u), nullptr);
    // A disabled collider still exists, so it can be asked, unlike the two destroyed ones, whose
    // references are dead by now.
    EXPECT_FALSE(disabled.IsRegistered());

    // Slots of the destroyed colliders are reused without confusion.
    CircleCollider2D& fresh = Circle({5, 5}, 0.5f);
    inactive.GetGameObject().SetActive(true);
    EXPECT_EQ(physics.OverlapCircle({5, 5}, 0.1f, ~0u), &fresh);
    // Switching the object back on has to register its collider again at its own place, even
    // though another collider was added meanwhile.
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.1f, ~0u), &inactive);
}

TEST_F(Physics2DTest, ShapeEditsAndLargeCollidersAreSeen) {
    CircleCollider2D& circle = Circle({0, 0}, 0.1f);
    EXPECT_EQ(physics.OverlapCircle({3.0f, 0}, 0.1f, ~0u), nullptr);
    circle.SetRadius(3.0f);  // now larger than a cell
    // A shape edit takes effect without MarkMoved.
    EXPECT_EQ(physics.OverlapCircle({3.0f, 0}, 0.1f, ~0u), &circle);
    BoxCollider2D& wall = Box({20, 0}, {1, 40});
    // The wall is 40 high and centred on 0, so it reaches up to 20 and spans many cells; a search
    // of only the cell at its centre would miss this point.
    EXPECT_EQ(physics.OverlapCircle({20, 19.9f}, 0.05f, ~0u), &wall);
    wall.SetSize({1, 1});
    // At size 1 the wall ends at 0.5, so entries in the cells it used to cover must no longer give
    // a hit.
    EXPECT_EQ(physics.OverlapCircle({20, 19.9f}, 0.05f, ~0u), nullptr);
}

TEST_F(Physics2DTest, ScaleGrowsShapes) {
    CircleCollider2D& circle = Circle({0, 0}, 0.5f);
    circle.GetTransform().SetLocalScale({2, 1, 1});
    // A change of scale has to be reported like a move.
    physics.MarkMoved(circle);
    physics.SyncTransforms();
    // Scale 2 takes the reach along x from 0.5 to 1, so 0.95 is inside; unscaled it would be
    // outside.
    EXPECT_EQ(physics.OverlapCircle({0.95f, 0}, 0.0f, ~0u), &circle);
    EXPECT_TRUE(circle.OverlapsCircle({0.95f, 0}, 0.0f));
}

TEST_F(Physics2DTest, BadCellSizeIsRefused) {
    LogCapture log;
    physics.SetCellSize(0.0f);
    // The refused value leaves the previous size in force.
    EXPECT_FLOAT_EQ(physics.CellSize(), 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Physics2D] cell size"));
}

// The broadphase must find exactly what a test of every collider finds.
TEST_F(Physics2DTest, GridAgreesWithBruteForceOnRandomScenes) {
    // The fixed seed gives the same scene on each run, so a failing query can be repeated.
    Random random(42);
    std::vector<Collider2D*> all;
    for (int i = 0; i < 400; ++i) {
        glm::vec2 at{random.Range(-20.0f, 20.0f), random.Range(-20.0f, 20.0f)};
        int layer = random.Range(0, 4);
        // Every fiftieth index allows a radius of up to 4, so that some circles can be much larger
        // than a cell.
        if (random.Value() < 0.5f)
            all.push_back(&Circle(at, random.Range(0.05f, i % 50 == 0 ? 4.0f : 0.8f), layer));
        else
            all.push_back(&Box(at, {random.Range(0.1f, 2.0f), random.Range(0.1f, 2.0f)}, random.Range(0.0f, 180.0f),
                               layer));
    }
    for (float cellSize : {1.0f, 0.3f, 5.0f}) {
        // The colliders stay registered while the grid changes under them, and their order must
        // survive that.
        physics.SetCellSize(cellSize);
        for (int q = 0; q < 300; ++q) {
            glm::vec2 center{random.Range(-22.0f, 22.0f), random.Range(-22.0f, 22.0f)};
            // Every thirtieth query may reach 30 units, far enough to take in much of the scene.
            float radius = random.Range(0.0f, q % 30 == 0 ? 30.0f : 1.5f);
            std::uint32_t mask = static_cast<std::uint32_t>(random.Range(1, 16));
            const Collider2D* ignore = all[static_cast<size_t>(q) % all.size()];
            std::vector<Collider2D*> expected;
            // The colliders in all are in registration order, so this filter also yields the
            // expected order and the vectors can be compared directly.
            for (Collider2D* c : all)
                if (c != ignore && (mask & (1u << c->Layer())) && c->OverlapsCircle(center, radius))
                    expected.push_back(c);
            physics.OverlapCircleAll(center, radius, mask, hits, ignore);
            ASSERT_EQ(hits, expected) << "cell " << cellSize << " query " << q;
            // The single query has to return the head of the full list, or null when the list is
            // empty.
            EXPECT_EQ(physics.OverlapCircle(center, radius, mask, ignore), expected.empty() ? nullptr : expected[0]);
        }
    }
}

// The grid is patched in place, sent loose and rebuilt as colliders come, go and
// move; whatever the mix, answers must match a test of every collider.
TEST_F(Physics2DTest, MutationsBetweenQueriesKeepAgreeingWithBruteForce) {
    Random random(9);
    // Kept in registration order: new circles go to the end and destroyed ones are taken out,
    // while moving or resizing leaves the order alone.
    std::vector<CircleCollider2D*> live;
    auto check = [&](int step) {
        for (int q = 0; q < 8; ++q) {
            glm::vec2 center{random.Range(-12.0f, 12.0f), random.Range(-12.0f, 12.0f)};
            float radius = random.Range(0.0f, 1.0f);
            std::vector<Collider2D*> expected;
            for (CircleCollider2D* c : live)
                if (c->Layer() != 1 && c->OverlapsCircle(center, radius)) expected.push_back(c);
            std::sort(expected.begin(), expected.end(), [&](Collider2D* a, Collider2D* b) {
                return std::find(live.begin(), live.end(), a) < std::find(live.begin(), live.end(), b);
            });
            // The mask takes every layer but 1, matching the filter in the loop above.
            physics.OverlapCircleAll(center, radius, ~(1u << 1), hits);
            ASSERT_EQ(hits, expected) << "step " << step << " query " << q;
            ASSERT_EQ(physics.OverlapCircle(center, radius, ~(1u << 1)), expected.empty() ? nullptr : expected[0])
                << "step " << step;
        }
    };
    // A circle of radius 0.2 is 0.4 wide and fits a cell of this size; the resize step below can
    // push it past that.
    physics.SetCellSize(0.5f);
    for (int i = 0; i < 300; ++i)
        live.push_back(&Circle({random.Range(-10.0f, 10.0f), random.Range(-10.0f, 10.0f)}, 0.2f, i % 3));
    for (int step = 0; step < 400; ++step) {
        float roll = random.Value();
        CircleCollider2D& pick = *live[static_cast<size_t>(random.Range(0, static_cast<int>(live.size()) - 1))];
        // The roll picks the change: half of the steps move a circle, 15 percent destroy one, 15
        // percent add one, 10 percent resize one and the rest only sync.
        if (roll < 0.5f) {
            // Small steps stay in the cell, big ones cross cells or leave the grid.
            float reach = roll < 0.25f ? 0.05f : 8.0f;
            glm::vec2 at = glm::vec2(pick.GetTransform().Position()) +
                           glm::vec2(random.Range(-reach, reach), random.Range(-reach, reach));
            pick.GetTransform().SetPosition(glm::vec3(at, 0.0f));
            // Alternates between the two ways to report a move, which must leave the service in
            // the same state.
            if (step % 2) {
                physics.SetPosition(pick, at);
            } else {
                physics.MarkMoved(pick);
                physics.SyncTransforms();
            }
        } else if (roll < 0.65f) {
            // Removed from the list first, while the pointer is still valid. The reference names
            // the collider and not the list element, so it survives the erase.
            std::erase(live, &pick);
            engine.DestroyImmediate(pick.GetGameObject());
        } else if (roll < 0.8f) {
            live.push_back(&Circle({random.Range(-11.0f, 11.0f), random.Range(-11.0f, 11.0f)}, 0.2f, step % 3));
        } else if (roll < 0.9f) {
            pick.SetRadius(random.Range(0.05f, 0.6f));  // past the cell: tested apart from the grid
        } else {
            physics.SyncTransforms();
        }
        // Checked after every single change, so a failure points at the step that caused it.
        check(step);
    }
}

TEST_F(Physics2DTest, FarStraysAndBadPositionsDoNotBreakTheGrid) {
    // With cells this small, 1.0e7 lies 40 million cells from the origin, and 3.0e38 / 0.25 is
    // more than a float can hold. One grid spanning all of these places is out of the question,
    // yet each collider must be found.
    physics.SetCellSize(0.25f);
    CircleCollider2D& near = Circle({0, 0}, 0.1f);
    CircleCollider2D& far = Circle({1.0e7f, -1.0e7f}, 0.1f);
    CircleCollider2D& huge = Circle({-3.0e38f, 3.0e38f}, 0.1f);
    CircleCollider2D& lost = Circle({0, 0}, 0.1f);
    // NaN compares false with everything, so this collider belongs to no cell until it gets a real
    // position.
    physics.SetPosition(lost, {std::nanf(""), 1.0f});
    physics.SyncTransforms();
    EXPECT_EQ(physics.OverlapCircle({0.05f, 0}, 0.0f, ~0u), &near);
    EXPECT_EQ(physics.OverlapCircle({1.0e7f, -1.0e7f}, 0.2f, ~0u), &far);
    EXPECT_EQ(physics.OverlapCircle({-3.0e38f, 3.0e38f}, 1.0f, ~0u), &huge);
    physics.SetPosition(lost, {2.0f, 2.0f});
    // A valid position has to make the collider findable again.
    EXPECT_EQ(physics.OverlapCircle({2.0f, 2.0f}, 0.0f, ~0u), &lost);
}

// Spans near the end of the float range once made a grid of negative height.
TEST_F(Physics2DTest, CollidersSpanningTheWholeFloatRangeAreStillFound) {
    // The largest float is about 3.4028e38, so each coordinate is valid, but the distance from
    // 3.4e38 to -3.4e38 overflows to infinity.
    const glm::vec2 places[][2] = {{{0, 0}, {0, -3.4e38f}}, {{0, 3.4e38f}, {0, -3.4e38f}}, {{-3.4e38f, 0}, {5, 5}}};
    for (const auto& pair : places) {
        SCOPED_TRACE(testing::Message() << pair[1].x << ", " << pair[1].y);
        physics.SetCellSize(0.9f);
        CircleCollider2D& first = Circle(pair[0], 0.1f);
        CircleCollider2D& second = Circle(pair[1], 0.1f);
        physics.SyncTransforms();
        EXPECT_EQ(physics.OverlapCircle(pair[0], 0.05f, ~0u), &first);
        EXPECT_EQ(physics.OverlapCircle(pair[1], 0.05f, ~0u), &second);
        engine.Destroy(first.GetGameObject());
        engine.Destroy(second.GetGameObject());
        // Completes the two removals, so the next pair starts without leftovers.
        engine.Tick(0.0f);
    }
}

TEST_F(Physics2DTest, ConcurrentQueriesMatchSerialOnes) {
    Random random(7);
    for (int i = 0; i < 2000; ++i)
        Circle({random.Range(-30.0f, 30.0f), random.Range(-30.0f, 30.0f)}, 0.3f, i % 2);
    std::vector<glm::vec2> centers(4000);
    for (auto& c : centers) c = {random.Range(-30.0f, 30.0f), random.Range(-30.0f, 30.0f)};
    std::vector<Collider2D*> serial(centers.size()), parallel(centers.size());
    // The single-threaded answers serve as the reference. Mask 1 selects layer 0, which is every
    // second circle.
    for (size_t i = 0; i < centers.size(); ++i) serial[i] = physics.OverlapCircle(centers[i], 0.4f, 1u);

    JobSystem jobs;
    jobs.SetWorkerCount(4);
    {
        // Opened before any worker queries and closed by the end of the block, after ParallelFor
        // has returned, so the pass spans all of the concurrent queries.
        Physics2D::QueryPass pass(physics);
        jobs.ParallelFor(centers.size(), 64, [&](size_t begin, size_t end) {
            // Each index is written by one range only, so the results need no lock.
            for (size_t i = begin; i < end; ++i) parallel[i] = physics.OverlapCircle(centers[i], 0.4f, 1u);
        });
    }
    // Pointers can be compared one by one because the earliest registered hit wins, whichever
    // thread asks.
    EXPECT_EQ(parallel, serial);
}

}  // namespace
