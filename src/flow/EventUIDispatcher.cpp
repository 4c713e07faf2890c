#include "flow/EventUIDispatcher.h"

void EventUIDispatcher::Raise(const std::string& eventString) {
    if (_graphController)
        _graphController->Trigger(eventString);
    else
        OnEventCame(eventString);
}

void EventUIDispatcher::OnEventCame(const std::string& eventString) {
    auto it = _handlers.find(eventString);
    if (it == _handlers.end()) return;
    // A copy, because a handler may register more handlers or raise other events
    // (which may add names) while this list is being walked.
    const std::vector<Entry> handlers = it->second;
    for (const Entry& entry : handlers) {
        if (entry.owned && entry.owner.expired()) continue;
        if (entry.handler) entry.handler();
    }
}

void EventUIDispatcher::AddHandler(const std::string& eventString, Handler handler) {
    _handlers[eventString].push_back({std::move(handler), false, {}});
}

void EventUIDispatcher::AddHandler(const std::string& eventString, const Platform::Component& owner, Handler handler) {
    _handlers[eventString].push_back({std::move(handler), true, owner.GetLifetime().Watch()});
}

void EventUIDispatcher::GoToNode(const std::string& nodeName) {
    if (!_graphController || _graphController->ActiveNode() == nodeName) return;
    _graphController->MoveTo(nodeName);
}
