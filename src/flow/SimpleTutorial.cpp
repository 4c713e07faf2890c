/*
 * Shows and removes the tutorial hand in step with the battle. Start subscribes to the game's
 * start and stop and to a send notice; OnGameStarted picks the two buildings, makes the hand and
 * starts a looping tween, and both other notices lead to RemoveHand. The gameplay controller must
 * be set, by Inject or SetServices, before Start, the one place that subscribes to the battle.
 */
#include "flow/SimpleTutorial.h"

#include <limits>

#include "battlefield/Building.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "control/InputManager.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/Stage.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

void SimpleTutorial::Inject(Platform::Container& container) {
    // A service given earlier through SetServices is kept.
    if (!_gameplayController) _gameplayController = container.Resolve<GameplayController>();
    if (!_levelController) _levelController = container.Resolve<LevelController>();
}

void SimpleTutorial::SetSentSource(Platform::Event<>* sent) {
    _sent = sent;
    _sentSubscription.Release();
    // Before Start the source is only remembered, and Start subscribes to it. Passing null later
    // leaves the hand without a send notice.
    if (_sent && IsStarted()) _sentSubscription.Reset(*_sent, [this] { OnSent(); });
}

void SimpleTutorial::Start() {
    if (_gameplayController) {
        _started.Reset(_gameplayController->GameStarted(), [this] { OnGameStarted(); });
        _stopped.Reset(_gameplayController->GameStopped(), [this](StopType type) { OnGameStopped(type); });
    }
    // Without another source the hand listens to the touch input's send orders.
    if (!_sent) _sent = &InputManager::Sent();
    _sentSubscription.Reset(*_sent, [this] { OnSent(); });
}

void SimpleTutorial::OnDestroy() {
    RemoveHand();
    _started.Release();
    _stopped.Release();
    _sentSubscription.Release();
}

void SimpleTutorial::OnGameStopped(StopType) { RemoveHand(); }

void SimpleTutorial::OnSent() { RemoveHand(); }

void SimpleTutorial::RemoveHand() {
    // The tween goes first, because it loops endlessly and works on the transform of the object
    // destroyed next. It is found by the tag set in OnGameStarted.
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
    if (Platform::GameObject* hand = _hand.Get()) GetEngine().Destroy(*hand);
    _hand.Reset();
}

Building* SimpleTutorial::ChooseTarget(const Building& player, const std::vector<Building*>& stageBuildings,
                                       Building* overrideBuilding) {
    if (overrideBuilding) return overrideBuilding;
    const glm::vec3 from = player.GetTransform().Position();
    Building* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Building* building : stageBuildings) {
        // At distance 0 the player's own building would otherwise win. If nothing else remains,
        // the result is null and no hand is shown.
        if (!building || building == &player) continue;
        const float distance = glm::distance(from, building->GetTransform().Position());
        if (distance < best) {
            best = distance;
            nearest = building;
        }
    }
    return nearest;
}

void SimpleTutorial::OnGameStarted() {
    RemoveHand();
    // With a limit of 3, level 3 still gets the hand and level 4 does not. Without a controller
    // the limit is ignored.
    if (_showUpToLevel > 0 && _gameplayController && _gameplayController->AbsoluteLevelNum() > _showUpToLevel) return;
    LevelInfo* level = _levelController ? _levelController->CurrentLevel() : nullptr;
    if (!level) return;
    Building* player = level->GetPlayerStartBuilding();
    Stage* stage = level->CurrentStage();
    if (!player || !stage) return;
    Building* target = ChooseTarget(*player, stage->Buildings(), stage->OverrideTutorialBuilding());
    if (!target) return;

    const float s = player->GetTransform().LocalScale().x;
    // Both ends use the scale of the player's building: at 2, the hand starts and ends 2 units
    // below the buildings' positions.
    const glm::vec3 offset = s * glm::vec3(0.0f, -1.0f, 0.0f);
    const glm::vec3 start = player->GetTransform().Position() + offset;
    const glm::vec3 end = target->GetTransform().Position() + offset;
    Platform::GameObject& hand = _handTemplate(GetEngine(), &level->GetTransform());
    Platform::Transform& transform = hand.GetTransform();
    transform.SetPosition(start);
    transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Keeps the template's own scale as a factor: building 2 times hand 1 gives 2, pressed down to
    // 1.4.
    _startScale = s * transform.LocalScale();
    transform.SetLocalScale(_startScale);
    _hand.Reset(&hand);

    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    Platform::TweenHandle sequence = tweens.Sequence();
    sequence.Append(tweens.Scale(transform, PRESS_SCALE * _startScale, PRESS_SECONDS));
    sequence.Append(tweens.Move(transform, end, MOVE_SECONDS));
    sequence.Append(tweens.Scale(transform, _startScale, PRESS_SECONDS));
    // One pass takes 0.5 + 1 + 0.5 = 2 seconds, then starts over from the player's building. The
    // tag lets RemoveHand stop it.
    sequence.SetLoops(-1, Platform::LoopType::Restart).SetTag(this);
}

Platform::GameObject& SimpleTutorial::MakeDefaultHand(Platform::Engine& engine, Platform::Transform* parent) {
    Platform::GameObject& hand = engine.CreateGameObject("TutorialHand", parent);
    auto& sprite = hand.AddComponent<BattlefieldSprite>();
    sprite.SetSprite(HAND_SPRITE);
    sprite.SetSize(glm::vec2(1.0f));
    sprite.SetSortingOrder(DrawLayers::TUTORIAL);
    return hand;
}
