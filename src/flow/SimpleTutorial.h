#pragma once
// The pointing hand of a new player's first battle: from battle start it drags,
// over and over, from the player's starting building to the building to attack
// first, until the player sends units or the battle stops.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "flow/StopType.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class Building;
class GameplayController;
class LevelController;

namespace Platform {
class Engine;
class GameObject;
class Transform;
}  // namespace Platform

class SimpleTutorial : public Platform::Component {
public:
    // Makes the hand under `parent`.
    using HandTemplate = std::function<Platform::GameObject&(Platform::Engine&, Platform::Transform* parent)>;
    static constexpr const char* HAND_SPRITE = "tutorial_hand";
    static constexpr float PRESS_SCALE = 0.7f;
    static constexpr float PRESS_SECONDS = 0.5f;
    static constexpr float MOVE_SECONDS = 1.0f;

    SimpleTutorial() { SetTicks(false, false); }

    void Inject(Platform::Container& container) override;
    void SetServices(GameplayController* gameplayController, LevelController* levelController) {
        _gameplayController = gameplayController;
        _levelController = levelController;
    }
    void SetHandTemplate(HandTemplate handTemplate) { _handTemplate = std::move(handTemplate); }
    // The send notice the hand goes away on (the touch input's by default).
    void SetSentSource(Platform::Event<>* sent);
    // Shows the hand only while the absolute level is at most `level` (0: always).
    void SetShowUpToLevel(int level) { _showUpToLevel = level; }

    Platform::GameObject* Hand() const { return _hand.Get(); }
    glm::vec3 StartScale() const { return _startScale; }

    void OnGameStarted();
    void OnGameStopped(StopType type);
    void OnSent();
    void RemoveHand();

    // The default hand: the hand sprite, one building across.
    static Platform::GameObject& MakeDefaultHand(Platform::Engine& engine, Platform::Transform* parent);
    // The building the hand points to from `player`: the stage's override if set,
    // else the nearest other building of the stage (the first among equals).
    static Building* ChooseTarget(const Building& player, const std::vector<Building*>& stageBuildings,
                                  Building* overrideBuilding);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    HandTemplate _handTemplate = &SimpleTutorial::MakeDefaultHand;
    GameplayController* _gameplayController = nullptr;
    LevelController* _levelController = nullptr;
    Platform::Event<>* _sent = nullptr;
    int _showUpToLevel = 0;
    glm::vec3 _startScale{1.0f};
    Platform::Ref<Platform::GameObject> _hand;
    Platform::Subscription _started, _stopped, _sentSubscription;
};
