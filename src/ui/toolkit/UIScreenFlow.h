#pragma once
// The screen-flow graph: named nodes, each showing a set of views, and transitions
// taken on named game events ("Win", "ToMenu", ...). Attached to the UI event
// dispatcher, it receives every raised event, hands it back to the dispatcher's
// handlers first (so the battle state is settled before a screen fills itself in),
// then moves to the node the event leads to. Events raised while one is being
// handled are queued and handled after it, in order.
//
// A graph can be authored as JSON:
//   {"start": "Menu",
//    "nodes": [{"name": "Menu", "views": ["MenuView"]}, ...],
//    "transitions": [{"from": "Menu", "event": "FindOpponent", "to": "Search"},
//                    {"from": "*", "event": "ToMenu", "to": "Menu"}]}
// "*" (or a missing "from") matches any node; a transition from the active node
// wins over an any-node one.
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "flow/EventUIDispatcher.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class UIView;

class UIScreenFlow : public Platform::Component, public EventUIDispatcher::ScreenFlow {
public:
    static constexpr const char* ANY_NODE = "*";

    UIScreenFlow() { SetTicks(false, false); }

    void Inject(Platform::Container& container) override;

    void AddNode(const std::string& name, std::vector<std::string> views);
    void AddTransition(const std::string& from, const std::string& eventString, const std::string& to);
    void SetStartNode(const std::string& name) { _startNode = name; }
    // Replaces the graph; false with `error` naming `source` and the problem
    // (the old graph is kept then).
    bool LoadGraph(const nlohmann::json& graph, const std::string& source, std::string& error);
    // The same checks as LoadGraph without a flow (for the content validator): false with `problem`.
    static bool CheckGraph(const nlohmann::json& graph, std::string& problem);
    // Views are found by name: registered ones first, else a view on a child object of that name.
    void RegisterView(const std::string& name, UIView& view);

    // EventUIDispatcher::ScreenFlow
    void Trigger(const std::string& eventString) override;
    const std::string& ActiveNode() const override { return _activeNode; }
    void MoveTo(const std::string& nodeName) override;

    // Raised after the views of a newly active node started showing.
    Platform::Event<const std::string&>& NodeEntered() { return _nodeEntered; }
    bool HasNode(const std::string& name) const { return _nodes.count(name) > 0; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Transition {
        std::string from;
        std::string eventString;
        std::string to;
    };

    using Nodes = std::unordered_map<std::string, std::vector<std::string>>;
    static bool ParseGraph(const nlohmann::json& graph, Nodes& nodes, std::vector<Transition>& transitions,
                           std::string& start, std::string& problem);

    const Transition* FindTransition(const std::string& eventString) const;
    UIView* FindView(const std::string& name) const;
    bool NodeShows(const std::string& node, const std::string& view) const;
    void Enter(const std::string& nodeName, bool animated);

    Platform::Ref<EventUIDispatcher> _dispatcher;
    Nodes _nodes;
    std::vector<Transition> _transitions;
    std::unordered_map<std::string, Platform::Ref<UIView>> _views;
    std::string _startNode;
    std::string _activeNode;
    std::deque<std::string> _pending;
    bool _handling = false;
    bool _warnedNoDispatcher = false;
    Platform::Event<const std::string&> _nodeEntered;
};
