/*
 * Turns the orders queued for one frame into sends and a raised "Break" from the engine's own
 * callbacks, so a caller has to queue them before the tick.
 */
#include "app/replay/ReplayInput.h"

#include "battlefield/Building.h"
#include "flow/EventUIDispatcher.h"
#include "platform/Container.h"
#include "platform/Engine.h"

namespace App {

void ReplayInput::Queue(std::vector<Send> sends, bool leave) {
    _sends = std::move(sends);
    _leave = leave;
}

void ReplayInput::Awake() {
    _inputPhase.Reset(GetEngine().Phase(Platform::FramePhase::Input), [this] {
        if (!_leave) return;
        _leave = false;
        if (auto* dispatcher = GetEngine().GetContainer().Resolve<EventUIDispatcher>())
            dispatcher->Raise("Break");
    });
}

void ReplayInput::Update() {
    std::vector<Send> sends;
    // Emptied before sending, so a batch goes out once and anything queued during a send is kept
    // for the next Update.
    sends.swap(_sends);
    for (const Send& send : sends)
        if (send.source && send.target) send.source->SendTo(*send.target);
}

void ReplayInput::OnDestroy() { _inputPhase.Release(); }

}  // namespace App
