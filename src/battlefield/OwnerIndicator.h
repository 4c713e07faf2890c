#pragma once
// Rings that swell out of the player's own buildings as a battle is about to
// start, so the player sees at once where they stand. It lives on a child of the
// building and is hidden the rest of the time.
#include "battlefield/IOwnerIndicator.h"
#include "platform/Component.h"
#include "platform/Event.h"

class BattlefieldSprite;
class Building;
class GameplayController;
class SkinManager;

class OwnerIndicator : public Platform::Component, public IOwnerIndicator {
public:
    explicit OwnerIndicator(BattlefieldSprite* spriteRenderer = nullptr) : _spriteRenderer(spriteRenderer) {}

    void Inject(Platform::Container& container) override;
    // Normally injected.
    void SetServices(GameplayController* gameplayController, SkinManager* skinManager) {
        _gameplayController = gameplayController;
        _skinManager = skinManager;
    }

    void SetBeamCounter(int count) { _beamCounter = count; }
    void SetEndSize(float size) { _endSize = size; }
    void SetDuration(float seconds) { _duration = seconds; }
    void SetStartAlpha(float alpha) { _startAlpha = alpha; }
    int BeamCounter() const { return _beamCounter; }
    float EndSize() const { return _endSize; }
    float Duration() const { return _duration; }

    void SetInactive() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnGamePreStarted();

    BattlefieldSprite* _spriteRenderer;
    int _beamCounter = 6;
    float _endSize = 8.0f;
    float _duration = 0.5f;
    float _startAlpha = 0.5f;
    Building* _building = nullptr;
    GameplayController* _gameplayController = nullptr;
    SkinManager* _skinManager = nullptr;
    glm::vec3 _startScale{1.0f};
    Platform::Subscription _preStarted;
};
