/*
 * Checks that a transform's child list keeps its order, count and sibling indices while children
 * are moved away, detached, destroyed or deactivated with their parent. Whatever gaps the removals
 * leave inside, readers must not see them, and later arrivals must go behind the children that
 * remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace Platform;

namespace {

std::vector<std::string> Names(const Transform& parent) {
    std::vector<std::string> names;
    for (const Transform* child : parent.Children()) names.push_back(child->GetGameObject().Name());
    return names;
}

// Ten children named 0 to 9 start under parent. The children vector stays in creation order
// whatever happens to the hierarchy, so children[7] is the object named 7 throughout.
class TransformChildren : public ::testing::Test {
protected:
    TransformChildren() : parent(engine.CreateGameObject("parent")), other(engine.CreateGameObject("other")) {
        for (int i = 0; i < 10; ++i) children.push_back(&parent.CreateChild(std::to_string(i)).GetTransform());
    }
    // Must stay ahead of the two references: members are initialised in this order, and the
    // constructor uses engine to create both objects.
    Engine engine;
    GameObject& parent;
    GameObject& other;
    std::vector<Transform*> children;
};

TEST_F(TransformChildren, RemovalsKeepTheOrderOfTheRest) {
    // Middle, first, last and a run: holes inside, at the front and at the end.
    for (int i : {4, 0, 9, 5, 6, 2}) children[static_cast<std::size_t>(i)]->SetParent(&other.GetTransform());
    Transform& t = parent.GetTransform();
    EXPECT_EQ(t.ChildCount(), 4u);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"1", "3", "7", "8"}));
    EXPECT_EQ(t.Child(2), children[7]);
    EXPECT_EQ(children[8]->SiblingIndex(), 3u);
    EXPECT_EQ(t.Find("7"), children[7]);
    EXPECT_EQ(t.Find("4"), nullptr);
    EXPECT_EQ(Names(other.GetTransform()), (std::vector<std::string>{"4", "0", "9", "5", "6", "2"}));

    // New children go after the survivors, whether or not holes were closed.
    children[4]->SetParent(&t);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"1", "3", "7", "8", "4"}));
    EXPECT_EQ(children[4]->SiblingIndex(), 4u);
}

TEST_F(TransformChildren, SiblingIndexAndCountStayRightBetweenRemovals) {
    Transform& t = parent.GetTransform();
    // Read between removals (no closing in bulk) and after each one.
    for (std::size_t removed = 0; removed < children.size(); ++removed) {
        children[removed]->SetParent(nullptr);
        // With removed = 2, seven children are left and child 5 has moved up to index 2.
        EXPECT_EQ(t.ChildCount(), children.size() - removed - 1);
        for (std::size_t i = removed + 1; i < children.size(); ++i)
            EXPECT_EQ(children[i]->SiblingIndex(), i - removed - 1) << "after removing " << removed;
    }
    EXPECT_TRUE(t.Children().empty());
}

TEST_F(TransformChildren, DestroyingChildrenOneByOneThenTheParentLeavesNothing) {
    for (std::size_t i = 0; i < children.size(); i += 2) engine.Destroy(children[i]->GetGameObject());
    // The destroyed children are gone from the list only once the frame has run.
    engine.Tick(0.1f);
    EXPECT_EQ(Names(parent.GetTransform()), (std::vector<std::string>{"1", "3", "5", "7", "9"}));
    children[3]->SetParent(nullptr);  // a hole the parent's teardown must step over
    engine.Destroy(parent);
    engine.Tick(0.1f);
    // Twelve objects, less the five destroyed singly, the parent and its four remaining children,
    // leaves two.
    EXPECT_EQ(engine.ObjectCount(), 2u);  // other and the detached child
    EXPECT_EQ(children[3]->Parent(), nullptr);
}

TEST_F(TransformChildren, DeactivatingAParentWithHolesReachesEveryChild) {
    children[1]->SetParent(nullptr);
    children[5]->SetParent(nullptr);
    // Inactivity reaches down through the hierarchy, so the detached children 1 and 5 keep their
    // own state.
    parent.SetActive(false);
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->GetGameObject().ActiveInHierarchy(), i == 1 || i == 5) << i;
}

}  // namespace
