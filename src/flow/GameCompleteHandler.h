#pragma once
// Ends a running battle: "Win" once no computer side has anything left, "Lose"
// once the player has nothing left. Checked every frame after the forces were
// counted; the W and L keys are a developer shortcut where a keyboard exists.
#include <functional>

#include "platform/Component.h"

class EventUIDispatcher;
class ForcesBalance;
class GameplayController;

class GameCompleteHandler : public Platform::Component {
public:
    // Whether a key went down this frame; null on devices without a keyboard.
    using KeyQuery = std::function<bool(char key)>;

    static constexpr char WIN_KEY = 'W';
    static constexpr char LOSE_KEY = 'L';

    void Inject(Platform::Container& container) override;
    void SetKeyQuery(KeyQuery query) { _keyPressed = std::move(query); }

    void Win();
    void Lose();

    // "Win" pinned to the developer overlay's bar; "Lose" in its full view.
    void RegisterMembers(Platform::MemberRegistry& members) override;

protected:
    void Awake() override;
    void Update() override;

private:
    bool KeyPressed(char key) const { return _keyPressed && _keyPressed(key); }

    ForcesBalance* _forcesBalance = nullptr;
    GameplayController* _gameplayController = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    KeyQuery _keyPressed;
};
