#pragma once
// One stored route of a building: the target and the path to it, with the scene
// objects that let a level designer move its nodes in the editor.
#include <vector>

#include "battlefield/PathNode.h"
#include "battlefield/PathTransform.h"
#include "platform/Ref.h"

namespace Platform {
class Engine;
class Transform;
}  // namespace Platform
class Building;

class Way {
public:
    Way() = default;
    Way(Building* target, std::vector<PathNode> path);

    Building* Target() const { return _target.Get(); }
    const std::vector<PathNode>& Path() const { return _path; }
    bool IsEdit() const { return _isEdit; }
    const std::vector<PathTransform>& ScenePath() const { return _scenePath; }
    Platform::Transform* EditContainer() const { return _container; }

    // Makes a "Container" object with a "Left" and a "Right" child per node.
    void Edit(Platform::Engine& engine);
    // Rebuilds the path from the edited positions and drops the edit objects.
    void Save(Platform::Engine& engine);
    // Moves the edit objects back onto the stored nodes.
    void Reset();

private:
    Platform::Ref<Building> _target;
    std::vector<PathNode> _path;
    std::vector<PathTransform> _scenePath;
    Platform::Transform* _container = nullptr;
    bool _isEdit = false;
};
