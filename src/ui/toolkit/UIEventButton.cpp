/*
 * Forwards clicks of the button on the same object to the injected dispatcher as a named event;
 * without a button it logs an error and subscribes to nothing.
 */
#include "ui/toolkit/UIEventButton.h"

#include "flow/EventUIDispatcher.h"
#include "platform/Container.h"
#include "platform/Log.h"
#include "ui/toolkit/UIButton.h"

void UIEventButton::Inject(Platform::Container& container) {
    _dispatcher = container.Require<EventUIDispatcher>(ClassName());
}

void UIEventButton::Awake() {
    UIButton* button = GetComponent<UIButton>();
    if (!button) {
        Platform::Log::Error(ClassName(), "No button on " + GetGameObject().Name());
        return;
    }
    _click.Reset(button->Clicked(), [this] {
        if (_dispatcher) _dispatcher->Raise(_eventString);
    });
}
