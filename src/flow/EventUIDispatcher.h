#pragma once
// The bridge between the named UI events ("Started", "Win", "ToMenu", ...) and
// the code. Raise hands an event to the screen flow, which drives its screens
// with it and delivers every event back to OnEventCame; the handlers registered
// under that name then run in registration order. Without a screen flow attached
// (headless runs, tests) Raise delivers the event back at once.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

class EventUIDispatcher : public Platform::Component {
public:
    using Handler = std::function<void()>;

    // The screen-flow graph as the dispatcher sees it.
    class ScreenFlow {
    public:
        virtual ~ScreenFlow() = default;
        // Drives the screens with the event; must call OnEventCame(eventString) back.
        virtual void Trigger(const std::string& eventString) = 0;
        virtual const std::string& ActiveNode() const = 0;
        virtual void MoveTo(const std::string& nodeName) = 0;
    };

    EventUIDispatcher() { SetTicks(false, false); }

    // Null detaches; the flow must outlive the dispatcher or be detached first.
    void SetScreenFlow(ScreenFlow* graph) { _graphController = graph; }

    void Raise(const std::string& eventString);
    void OnEventCame(const std::string& eventString);
    // Appends to the name's list; there is no removal.
    void AddHandler(const std::string& eventString, Handler handler);
    // As above, but the handler is skipped once `owner` has been destroyed, so a
    // component that registers itself never leaves a dangling callback behind.
    void AddHandler(const std::string& eventString, const Platform::Component& owner, Handler handler);
    void GoToNode(const std::string& nodeName);

private:
    struct Entry {
        Handler handler;
        bool owned = false;
        std::weak_ptr<char> owner;
    };

    ScreenFlow* _graphController = nullptr;
    std::unordered_map<std::string, std::vector<Entry>> _handlers;
};
