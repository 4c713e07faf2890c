/*
 * Checks how named events move the interface between nodes, each node being a set of views to
 * show. The fixture wires a dispatcher to a flow with three nodes; raising an event runs its
 * handlers and then lets the flow follow a matching transition, hiding and showing views with a
 * short fade. Tests on that fixture cover the order of these steps and what happens without a
 * flow. The last two build a bare flow and load its graph from JSON, both well formed and broken.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "flow/EventUIDispatcher.h"
#include "platform/Log.h"
#include "ui/UITestScene.h"
#include "ui/toolkit/UIScreenFlow.h"
#include "ui/toolkit/UIView.h"

namespace {

class UIScreenFlowTest : public ::testing::Test {
protected:
    UIScreenFlowTest() {
        auto& dispatcherObject = scene.engine.CreateGameObject("Dispatcher");
        dispatcher = &dispatcherObject.AddComponent<EventUIDispatcher>();
        // The flow is never handed the dispatcher directly, so the binding has to be in place
        // before the flow is added.
        scene.engine.GetContainer().Bind(*dispatcher);
        // Stays open until the constructor ends, so the nodes, transitions and start node are all
        // set before it closes. Tests then find the flow on Menu without running a frame.
        Platform::BuildScope build(scene.engine);
        flow = &scene.canvasObject.AddComponent<UIScreenFlow>();
        for (const char* name : {"MenuView", "HudView", "WinView"})
            views[name] = &scene.Child(name, {270, 480}).AddComponent<UIView>(UIViewAnimation::Fade, 0.2f);
        flow->AddNode("Menu", {"MenuView"});
        flow->AddNode("Battle", {"HudView"});
        // HudView belongs to Battle as well, so it stays on show when the win screen joins it.
        flow->AddNode("Win", {"HudView", "WinView"});
        flow->AddTransition("Menu", "FindOpponent", "Battle");
        flow->AddTransition("Battle", "Win", "Win");
        flow->AddTransition("*", "ToMenu", "Menu");
        flow->SetStartNode("Menu");
    }

    bool Shown(const char* name) { return views[name]->GetGameObject().ActiveInHierarchy(); }

    UITestScene scene;
    EventUIDispatcher* dispatcher = nullptr;
    UIScreenFlow* flow = nullptr;
    std::map<std::string, UIView*> views;
};

TEST_F(UIScreenFlowTest, StartsOnItsStartNodeWithOtherViewsHidden) {
    EXPECT_EQ(flow->ActiveNode(), "Menu");
    EXPECT_TRUE(Shown("MenuView"));
    EXPECT_FALSE(Shown("HudView"));
    EXPECT_FALSE(Shown("WinView"));
}

TEST_F(UIScreenFlowTest, NamedEventsMoveTheScreensAndReachTheHandlers) {
    std::vector<std::string> seen;
    for (const char* name : {"FindOpponent", "Win", "ToMenu", "Loaded"})
        dispatcher->AddHandler(name, [&seen, name] { seen.push_back(name); });

    dispatcher->Raise("FindOpponent");
    EXPECT_EQ(flow->ActiveNode(), "Battle");
    // A view that is fading out may still be active, so the wait of 0.3 seconds outlasts the 0.2
    // second fade.
    scene.Seconds(0.3f);
    EXPECT_FALSE(Shown("MenuView"));
    EXPECT_TRUE(Shown("HudView"));

    dispatcher->Raise("Loaded");  // no transition: handed back, screens stay
    EXPECT_EQ(flow->ActiveNode(), "Battle");

    dispatcher->Raise("Win");
    scene.Seconds(0.3f);
    EXPECT_TRUE(Shown("HudView"));
    EXPECT_TRUE(Shown("WinView"));

    dispatcher->Raise("ToMenu");  // the any-node transition
    scene.Seconds(0.3f);
    EXPECT_EQ(flow->ActiveNode(), "Menu");
    EXPECT_TRUE(Shown("MenuView"));
    EXPECT_FALSE(Shown("HudView"));
    EXPECT_FALSE(Shown("WinView"));
    // Loaded is in the list although it moved nothing: handlers run whether or not the flow has a
    // transition for the event.
    EXPECT_EQ(seen, (std::vector<std::string>{"FindOpponent", "Loaded", "Win", "ToMenu"}));
}

TEST_F(UIScreenFlowTest, HandlersRunBeforeTheNextScreenFillsItself) {
    std::vector<std::string> order;
    dispatcher->AddHandler("FindOpponent", [&] { order.push_back("handler"); });
    Platform::Subscription shown(views["HudView"]->ShowStarted(), [&] { order.push_back("show"); });
    dispatcher->Raise("FindOpponent");
    // No frame runs in between, so both steps happen inside Raise. A handler can therefore prepare
    // data that the next screen reads as it starts to show.
    EXPECT_EQ(order, (std::vector<std::string>{"handler", "show"}));
}

TEST_F(UIScreenFlowTest, EventsRaisedByHandlersFollowTheCurrentOne) {
    std::vector<std::string> order;
    dispatcher->AddHandler("FindOpponent", [&] {
        // This nested event waits its turn. Run on the spot, it would be recorded first and with
        // Menu as the active node; instead it finds the flow already on Battle.
        dispatcher->Raise("Loaded");
        order.push_back("FindOpponent");
    });
    dispatcher->AddHandler("Loaded", [&] { order.push_back("Loaded@" + flow->ActiveNode()); });
    dispatcher->Raise("FindOpponent");
    EXPECT_EQ(order, (std::vector<std::string>{"FindOpponent", "Loaded@Battle"}));
}

TEST_F(UIScreenFlowTest, GoToNodeMovesUnlessAlreadyThere) {
    int entered = 0;
    // Subscribed after the flow has entered its start node, so that entry is not counted.
    Platform::Subscription entry(flow->NodeEntered(), [&](const std::string&) { ++entered; });
    dispatcher->GoToNode("Menu");
    EXPECT_EQ(entered, 0);
    // No transition leads from Menu to Win, so this shows that going to a node by name does not
    // need one.
    dispatcher->GoToNode("Win");
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(flow->ActiveNode(), "Win");
}

TEST_F(UIScreenFlowTest, DestroyedFlowDetachesSoEventsStillReachHandlers) {
    int calls = 0;
    dispatcher->AddHandler("ToMenu", [&] { ++calls; });
    scene.engine.Destroy(*flow);
    // Gives the destruction a frame to go through before the event is raised.
    scene.Frames(1);
    dispatcher->Raise("ToMenu");
    EXPECT_EQ(calls, 1);
}

TEST(UIScreenFlowGraph, LoadsAuthoredGraphs) {
    UITestScene scene;
    auto& flow = scene.canvasObject.AddComponent<UIScreenFlow>();
    std::string error;
    ASSERT_TRUE(flow.LoadGraph(nlohmann::json::parse(R"({"start": "B",
        "nodes": [{"name": "A", "views": ["V"]}, {"name": "B"}],
        "transitions": [{"event": "Go", "to": "A"}]})"),
                               "ui/test.json", error))
        << error;
    // The transition has no "from", so it applies from any node, here from B, which has no "views"
    // either.
    flow.MoveTo("B");
    flow.Trigger("Go");
    EXPECT_EQ(flow.ActiveNode(), "A");
}

TEST(UIScreenFlowGraph, RejectsBrokenGraphsNamingTheFileAndKeepsTheOldOne) {
    // Each pair is a graph and a fragment its error must contain. All the texts are valid JSON, so
    // the refusal comes from the graph checks and not from the parser.
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "must be an object"},
        {R"({"nodes": []})", "\"nodes\""},
        {R"({"nodes": [{"views": []}]})", "nodes[0]"},
        {R"({"nodes": [{"name": "A"}, {"name": "A"}]})", "defined twice"},
        {R"({"nodes": [{"name": "A"}], "transitions": [{"event": "Go", "to": "B"}]})", "unknown node \"B\""},
        {R"({"nodes": [{"name": "A"}], "transitions": [{"from": "C", "event": "Go", "to": "A"}]})", "unknown node \"C\""},
        {R"({"nodes": [{"name": "A"}], "transitions": [{"to": "A"}]})", "transitions[0]"},
        {R"({"nodes": [{"name": "A"}], "start": "Z"})", "\"start\""},
    };
    UITestScene scene;
    auto& flow = scene.canvasObject.AddComponent<UIScreenFlow>();
    flow.AddNode("Kept", {});
    // Has to exist before the loads, so that it catches the errors they log.
    Platform::LogCapture log;
    for (const auto& [text, problem] : cases) {
        std::string error;
        EXPECT_FALSE(flow.LoadGraph(nlohmann::json::parse(text), "ui/broken.json", error)) << text;
        EXPECT_NE(error.find("ui/broken.json"), std::string::npos) << error;
        EXPECT_NE(error.find(problem), std::string::npos) << text << " -> " << error;
    }
    // Added by hand before the loop, so finding it here shows that a refused graph leaves the
    // nodes already there alone.
    EXPECT_TRUE(flow.HasNode("Kept"));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[UIScreenFlow] ui/broken.json"));
}

}  // namespace
