/*
 * Pins down how TransformExtensions searches and empties a hierarchy, using six objects that SetUp
 * rebuilds in a new engine for each test. The search test compares Transform addresses, so it can
 * tell the two objects named target apart. The destruction test looks at the state before and
 * after one engine tick, because the removal is deferred.
 */
#include <gtest/gtest.h>

#include "extensions/TransformExtensions.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace Tessel::Extensions;
using Platform::GameObject;
using Platform::Ref;

namespace {

class TransformExtensionsTest : public ::testing::Test {
protected:
    // root
    //   a
    //     target   (deep)
    //   b
    //     c
    //       target (deeper)
    void SetUp() override {
        root = &engine.CreateGameObject("root");
        // Creation order matters: with a ahead of b, a search for target meets deep under a before
        // deeper under b and c.
        a = &root->CreateChild("a");
        deep = &a->CreateChild("target");
        b = &root->CreateChild("b");
        c = &b->CreateChild("c");
        deeper = &c->CreateChild("target");
    }
    Platform::Engine engine;
    GameObject *root, *a, *deep, *b, *c, *deeper;
};

TEST_F(TransformExtensionsTest, FindDeepChildSearchesDirectChildrenThenEachSubtreeInOrder) {
    auto& tr = root->GetTransform();
    EXPECT_EQ(TransformExtensions::FindDeepChild(tr, "target"), &deep->GetTransform());
    EXPECT_EQ(TransformExtensions::FindDeepChild(tr, "c"), &c->GetTransform());
    EXPECT_EQ(TransformExtensions::FindDeepChild(tr, "b/c/target"), &deeper->GetTransform());  // a path
    EXPECT_EQ(TransformExtensions::FindDeepChild(tr, "root"), nullptr);  // never the parent itself
    EXPECT_EQ(TransformExtensions::FindDeepChild(tr, "missing"), nullptr);

    // A direct child wins over an earlier deeper match.
    GameObject& direct = root->CreateChild("target");
    EXPECT_EQ(TransformExtensions::FindDeepChild(tr, "target"), &direct.GetTransform());
}

TEST_F(TransformExtensionsTest, DestroyAllChildrenTakesEffectAtTheEndOfTheFrame) {
    // These references turn false once their object is destroyed; the fixture's raw pointers could
    // not be tested after the tick.
    Ref<GameObject> refA(a), refB(b), refDeeper(deeper);
    TransformExtensions::DestroyAllChildren(root->GetTransform());
    EXPECT_EQ(root->GetTransform().ChildCount(), 2u);  // still present during the call
    engine.Tick(0.016f);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refDeeper);
    EXPECT_EQ(root->GetTransform().ChildCount(), 0u);
    EXPECT_EQ(engine.ObjectCount(), 1u);
}

}  // namespace
