#pragma once
// The battle's balance bar: one coloured segment per side in play, in order of
// appearance, each as wide as its share of all units. Segments come and go with
// the sides and are cleared when a battle stops or the level is replaced.
#include <functional>
#include <vector>

#include <glm/vec4.hpp>

#include "battlefield/PlayerType.h"
#include "platform/Component.h"
#include "platform/Event.h"

class ForcesBalance;
class GameplayController;
class LevelController;
class LevelSystem;
class SkinManager;
class UIPlayerUnitsFiller;
namespace Platform {
class GameObject;
}

class UIProgressBar : public Platform::Component {
public:
    // Makes one segment under the bar (the template's copy).
    using FillerTemplate = std::function<UIPlayerUnitsFiller&(Platform::GameObject& bar)>;

    explicit UIProgressBar(FillerTemplate fillerTemplate = {});

    void Inject(Platform::Container& container) override;

    const std::vector<UIPlayerUnitsFiller*>& Fillers() const { return _fillers; }
    // The side's colour: the SpawnerLevel0 entry of its colour skin.
    glm::vec4 SideColor(PlayerType side) const;

    static UIPlayerUnitsFiller& DefaultFiller(Platform::GameObject& bar);

protected:
    void Awake() override;
    void Update() override;

private:
    void OnPlayerAppeared(PlayerType side);
    void OnPlayerDisappeared(PlayerType side);
    void Clear();
    void Recolor();
    float Units(PlayerType side) const;

    FillerTemplate _fillerTemplate;
    ForcesBalance* _forcesBalance = nullptr;
    SkinManager* _skinManager = nullptr;
    GameplayController* _gameplayController = nullptr;
    LevelSystem* _levelSystem = nullptr;
    LevelController* _levelController = nullptr;
    std::vector<UIPlayerUnitsFiller*> _fillers;
    std::vector<Platform::Subscription> _subscriptions;
};
