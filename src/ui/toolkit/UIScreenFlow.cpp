/*
 * Turns game events into screen changes. Trigger drains a queue of events, passes each to the
 * dispatcher and looks up a transition from the active node; Enter then swaps the views and raises
 * the entered event, as it does for MoveTo. The graph comes from AddNode and AddTransition, or
 * from JSON through ParseGraph, whose checks LoadGraph and CheckGraph share. Inject has to run
 * before Awake, which needs the dispatcher to attach the flow to it.
 */
#include "ui/toolkit/UIScreenFlow.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Container.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "ui/toolkit/UIView.h"

namespace {
constexpr char COMPONENT[] = "UIScreenFlow";
}

void UIScreenFlow::Inject(Platform::Container& container) {
    _dispatcher.Reset(container.Resolve<EventUIDispatcher>());
}

// The start node must be set by now: setting it or loading a graph later only stores the name and
// enters nothing. This first entry is not animated.
void UIScreenFlow::Awake() {
    if (EventUIDispatcher* dispatcher = _dispatcher.Get()) dispatcher->SetScreenFlow(this);
    if (!_startNode.empty()) Enter(_startNode, false);
}

// Detaches the flow so the dispatcher keeps no pointer to a destroyed component.
void UIScreenFlow::OnDestroy() {
    if (EventUIDispatcher* dispatcher = _dispatcher.Get()) dispatcher->SetScreenFlow(nullptr);
}

void UIScreenFlow::AddNode(const std::string& name, std::vector<std::string> views) {
    _nodes[name] = std::move(views);
}

// Neither end is checked against the nodes here, unlike in ParseGraph; an unknown target is logged
// by Enter when the transition is taken.
void UIScreenFlow::AddTransition(const std::string& from, const std::string& eventString, const std::string& to) {
    _transitions.push_back({from.empty() ? ANY_NODE : from, eventString, to});
}

// Fills the outputs as it reads, so after a failure they hold part of the graph. Callers pass
// empty locals and use them only on success.
bool UIScreenFlow::ParseGraph(const nlohmann::json& graph, Nodes& nodes, std::vector<Transition>& transitions,
                              std::string& start, std::string& problem) {
    using Platform::QuoteText;
    // Stores the reason and gives back false, so each check can fail in a single return statement.
    auto fail = [&](std::string why) {
        problem = std::move(why);
        return false;
    };
    if (!graph.is_object()) return fail("the screen flow must be an object");
    const auto nodeList = graph.find("nodes");
    if (nodeList == graph.end() || !nodeList->is_array() || nodeList->empty())
        return fail("\"nodes\" must be a non-empty array");
    for (size_t i = 0; i < nodeList->size(); ++i) {
        const nlohmann::json& node = (*nodeList)[i];
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string())
            return fail(fmt::format("nodes[{}] needs a string \"name\"", i));
        std::vector<std::string> views;
        if (node.contains("views")) {
            if (!node["views"].is_array()) return fail(fmt::format("nodes[{}].views must be an array", i));
            for (const nlohmann::json& view : node["views"]) {
                if (!view.is_string()) return fail(fmt::format("nodes[{}].views holds a non-string", i));
                views.push_back(view.get<std::string>());
            }
        }
        const std::string name = node["name"].get<std::string>();
        // Looks only at the nodes read so far, so the second of two equal names is the one
        // refused.
        if (nodes.count(name)) return fail(fmt::format("node {} is defined twice", QuoteText(name)));
        nodes[name] = std::move(views);
    }
    if (graph.contains("transitions")) {
        const nlohmann::json& list = graph["transitions"];
        if (!list.is_array()) return fail("\"transitions\" must be an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& t = list[i];
            if (!t.is_object() || !t.contains("event") || !t["event"].is_string() || !t.contains("to") ||
                !t["to"].is_string())
                return fail(fmt::format("transitions[{}] needs string \"event\" and \"to\"", i));
            std::string from = ANY_NODE;
            if (t.contains("from")) {
                if (!t["from"].is_string()) return fail(fmt::format("transitions[{}].from must be a string", i));
                from = t["from"].get<std::string>();
            }
            const std::string to = t["to"].get<std::string>();
            // The nodes have all been read by now, so a transition can name any of them whatever
            // their order in the JSON.
            if (!nodes.count(to)) return fail(fmt::format("transitions[{}] leads to unknown node {}", i, QuoteText(to)));
            if (from != ANY_NODE && !nodes.count(from))
                return fail(fmt::format("transitions[{}] starts at unknown node {}", i, QuoteText(from)));
            transitions.push_back({from, t["event"].get<std::string>(), to});
        }
    }
    // The default is taken from the JSON array because the node map is unordered and has no first
    // entry.
    start = nodeList->front()["name"].get<std::string>();
    if (graph.contains("start")) {
        // The type test comes first because get<std::string> throws on a value that is not a
        // string.
        if (!graph["start"].is_string() || !nodes.count(graph["start"].get<std::string>()))
            return fail("\"start\" must name one of the nodes");
        start = graph["start"].get<std::string>();
    }
    return true;
}

bool UIScreenFlow::CheckGraph(const nlohmann::json& graph, std::string& problem) {
    Nodes nodes;
    std::vector<Transition> transitions;
    std::string start;
    return ParseGraph(graph, nodes, transitions, start, problem);
}

bool UIScreenFlow::LoadGraph(const nlohmann::json& graph, const std::string& source, std::string& error) {
    Nodes nodes;
    std::vector<Transition> transitions;
    std::string start, problem;
    if (!ParseGraph(graph, nodes, transitions, start, problem)) {
        error = fmt::format("{}: {}", source, problem);
        Platform::Log::Error(COMPONENT, error);
        return false;
    }
    // Reached only after the whole graph has passed, so a refused one changes nothing. The active
    // node and the registered views stay as they were.
    _nodes = std::move(nodes);
    _transitions = std::move(transitions);
    _startNode = start;
    return true;
}

void UIScreenFlow::RegisterView(const std::string& name, UIView& view) {
    _views[name] = Platform::Ref<UIView>(&view);
    // A view added after the flow started takes the active node's state at once.
    if (!_activeNode.empty()) {
        if (NodeShows(_activeNode, name))
            view.Show(false);
        else
            view.Hide(false);
    }
}

// A call made while an event is being handled only queues its event; the outermost call works
// through them all. If a handler of "A" raises "B", the transition of "A" is entered first, and
// "B" is then matched from the node it led to.
void UIScreenFlow::Trigger(const std::string& eventString) {
    _pending.push_back(eventString);
    if (_handling) return;
    _handling = true;
    while (!_pending.empty()) {
        const std::string current = std::move(_pending.front());
        _pending.pop_front();
        if (EventUIDispatcher* dispatcher = _dispatcher.Get()) {
            dispatcher->OnEventCame(current);
        } else if (!_warnedNoDispatcher) {
            // Logged once per flow; later events without a dispatcher still take their
            // transitions, silently.
            _warnedNoDispatcher = true;
            Platform::Log::Error(COMPONENT, "No event dispatcher: events reach the screens only");
        }
        // Looked up after the dispatcher's handlers, so if one of them called MoveTo, the match
        // starts from the node it moved to. An event with no match leaves the screens alone.
        if (const Transition* transition = FindTransition(current)) Enter(transition->to, true);
    }
    _handling = false;
}

// Enters at once, without the queue, even from inside an event handler.
void UIScreenFlow::MoveTo(const std::string& nodeName) {
    if (!_nodes.count(nodeName)) {
        Platform::Log::Error(COMPONENT, fmt::format("No node named \"{}\"", nodeName));
        return;
    }
    Enter(nodeName, true);
}

// An exact match returns at once, while the first any-node match is only remembered until the scan
// ends. With "Menu" active, {"*", E, A} followed by {"Menu", E, B} gives B. Among equals the one
// added first wins.
const UIScreenFlow::Transition* UIScreenFlow::FindTransition(const std::string& eventString) const {
    const Transition* any = nullptr;
    for (const Transition& transition : _transitions) {
        if (transition.eventString != eventString) continue;
        if (transition.from == _activeNode) return &transition;
        if (!any && transition.from == ANY_NODE) any = &transition;
    }
    return any;
}

// A registered name settles the result: the children are not searched for it even if its Ref
// yields null.
UIView* UIScreenFlow::FindView(const std::string& name) const {
    if (auto it = _views.find(name); it != _views.end()) return it->second.Get();
    for (UIView* view : GetComponentsInChildren<UIView>(true))
        if (view->GetGameObject().Name() == name) return view;
    return nullptr;
}

// An unknown node shows nothing, which lets Enter ask about the empty previous name on the first
// entry.
bool UIScreenFlow::NodeShows(const std::string& node, const std::string& view) const {
    auto it = _nodes.find(node);
    return it != _nodes.end() && std::find(it->second.begin(), it->second.end(), view) != it->second.end();
}

void UIScreenFlow::Enter(const std::string& nodeName, bool animated) {
    auto target = _nodes.find(nodeName);
    if (target == _nodes.end()) {
        Platform::Log::Error(COMPONENT, fmt::format("No node named \"{}\"", nodeName));
        return;
    }
    const std::string previous = _activeNode;
    // Set before any view changes, so handlers run by Hide and Show already see the new node. The
    // old name is copied first because this overwrites it.
    _activeNode = nodeName;
    // Hide what the new node does not show: every known view on the first entry.
    std::vector<std::string> toHide;
    if (previous.empty()) {
        for (const auto& [node, views] : _nodes) toHide.insert(toHide.end(), views.begin(), views.end());
        for (const auto& [name, view] : _views) toHide.push_back(name);
    } else if (auto old = _nodes.find(previous); old != _nodes.end()) {
        toHide = old->second;
    }
    for (const std::string& name : toHide) {
        // Views shared by both nodes are left alone. Going from {Top, A} to {Top, B} hides A,
        // keeps Top and shows B.
        if (NodeShows(nodeName, name)) continue;
        UIView* view = FindView(name);
        // The first entry hides even views already marked hidden, at once, to reach a known state.
        // Later entries skip those, so their hide events are not raised again.
        if (view && (view->IsVisible() || previous.empty())) view->Hide(animated && !previous.empty());
    }
    // The visible flag alone can't decide what to skip, since a UIView starts with it set. The
    // view must also belong to the previous node and be active in the hierarchy.
    for (const std::string& name : target->second) {
        UIView* view = FindView(name);
        if (!view) {
            Platform::Log::Warning(COMPONENT, fmt::format("Node \"{}\" shows a missing view \"{}\"", nodeName, name));
            continue;
        }
        // A view that stays up from the previous node is not shown again.
        if (view->IsVisible() && NodeShows(previous, name) && view->GetGameObject().ActiveInHierarchy()) continue;
        view->Show(animated && !previous.empty());
    }
    // Also raised when the active node is entered again, even if no view changed.
    _nodeEntered.Raise(nodeName);
}
