/*
 * Turns a stored path into movable scene objects and back again. Edit makes one pair of objects
 * per node in path order, so equal indices in both lists belong together until Save.
 */
#include "battlefield/Way.h"

#include "battlefield/Building.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

Way::Way(Building* target, std::vector<PathNode> path) : _target(target), _path(std::move(path)) {}

void Way::Edit(Platform::Engine& engine) {
    Platform::GameObject& container = engine.CreateGameObject("Container");
    _container = &container.GetTransform();
    _scenePath.clear();
    for (const PathNode& node : _path) {
        PathTransform pair;
        pair.Left = &container.CreateChild("Left").GetTransform();
        pair.Right = &container.CreateChild("Right").GetTransform();
        pair.Left->SetPosition(node.Left);
        pair.Right->SetPosition(node.Right);
        _scenePath.push_back(pair);
    }
    _isEdit = true;
}

// Call after Edit: the new path comes from the scene pairs alone, so having none stores an empty
// path.
void Way::Save(Platform::Engine& engine) {
    std::vector<PathNode> path;
    path.reserve(_scenePath.size());
    for (const PathTransform& pair : _scenePath) {
        PathNode node;
        node.Left = pair.Left ? pair.Left->Position() : glm::vec3(0.0f);
        node.Right = pair.Right ? pair.Right->Position() : glm::vec3(0.0f);
        path.push_back(node);
    }
    _path = std::move(path);
    // Positions were copied out above because the pairs point at this container's children.
    if (_container) engine.Destroy(_container->GetGameObject());
    _container = nullptr;
    _scenePath.clear();
    _isEdit = false;
}

void Way::Reset() {
    // Without edit objects the loop does nothing.
    for (size_t i = 0; i < _scenePath.size() && i < _path.size(); ++i) {
        if (_scenePath[i].Left) _scenePath[i].Left->SetPosition(_path[i].Left);
        if (_scenePath[i].Right) _scenePath[i].Right->SetPosition(_path[i].Right);
    }
}
