/*
 * Waits out the live time in a routine begun in Awake, then destroys the whole object.
 */
#include "ui/DestroyMe.h"

#include "platform/Engine.h"

void DestroyMe::Awake() { StartRoutine(LiveThenDestroy()); }

Platform::Routine DestroyMe::LiveThenDestroy() {
    co_await Platform::WaitForSeconds{_liveTime};
    GetEngine().Destroy(GetGameObject());
}
