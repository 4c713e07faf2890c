/*
 * Builds scenes from builder functions registered by name and tracks which of them are loaded and
 * which is active. Both the immediate and the asynchronous load end in Build, which unloads the
 * other scenes in single mode, reuses or adds a Scene entry and runs the builder; the asynchronous
 * path gets there through Tick, frame by frame. Entries are not erased from the scene and
 * operation lists, only flagged, so pointers and references handed out stay valid while the
 * manager lives. The persistent scene sits in the same list but is left out of LoadedScenes and
 * cannot be unloaded.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Platform {

std::vector<GameObject*> Scene::Roots() const { return _engine->RootsOf(*this); }

GameObject& Scene::CreateGameObject(std::string name) { return _engine->CreateGameObjectIn(*this, std::move(name)); }

// Two scenes exist from the start, so ActiveScene and PersistentScene can be dereferenced before
// anything is loaded.
SceneManager::SceneManager(Engine& engine) : _engine(&engine) {
    _scenes.push_back(std::make_unique<Scene>(engine, "Untitled"));
    _active = _scenes.back().get();
    _active->_loaded = true;
    _scenes.push_back(std::make_unique<Scene>(engine, PERSISTENT_SCENE));
    _persistent = _scenes.back().get();
    _persistent->_loaded = true;
}

SceneManager::~SceneManager() = default;

// A second registration under the same name replaces the builder, so a name occurs once and a
// first match is the right one.
void SceneManager::Register(std::string name, Builder builder) {
    for (auto& [key, value] : _builders) {
        if (key == name) {
            value = std::move(builder);
            return;
        }
    }
    _builders.emplace_back(std::move(name), std::move(builder));
}

bool SceneManager::IsRegistered(const std::string& name) const {
    return std::any_of(_builders.begin(), _builders.end(), [&](const auto& b) { return b.first == name; });
}

Scene* SceneManager::GetScene(const std::string& name) const {
    for (const auto& scene : _scenes)
        if (scene->_name == name && scene->_loaded) return scene.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> result;
    for (const auto& scene : _scenes)
        if (scene->_loaded && scene.get() != _persistent) result.push_back(scene.get());
    return result;
}

bool SceneManager::UnloadScene(const std::string& name) {
    Scene* scene = GetScene(name);
    if (!scene || scene == _persistent) return false;
    for (GameObject* root : scene->Roots()) _engine->Destroy(*root);
    // Cleared before LoadedScenes is asked for a successor, so this scene cannot be picked as its
    // own replacement.
    scene->_loaded = false;
    if (_active == scene) {
        auto loaded = LoadedScenes();
        _active = loaded.empty() ? _persistent : loaded.front();
    }
    return true;
}

Scene* SceneManager::Build(const std::string& name, LoadSceneMode mode) {
    // Looked up before anything is unloaded, so an unknown name leaves the current scenes as they
    // are.
    auto builder = std::find_if(_builders.begin(), _builders.end(), [&](const auto& b) { return b.first == name; });
    if (builder == _builders.end()) {
        Log::Error("SceneManager", fmt::format("Scene '{}' is not registered", name));
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        for (Scene* scene : LoadedScenes()) UnloadScene(scene->_name);
    }
    Scene* scene = nullptr;
    for (auto& existing : _scenes)
        if (existing->_name == name && !existing->_loaded) scene = existing.get();
    if (!scene) {
        _scenes.push_back(std::make_unique<Scene>(*_engine, name));
        scene = _scenes.back().get();
    }
    scene->_loaded = true;
    if (mode == LoadSceneMode::Single || _active == nullptr) _active = scene;
    _engine->GetTime().MarkLevelLoaded();
    {
        BuildScope scope(*_engine);
        // Objects the builder makes land in this scene.
        Scene* previous = _active;
        _active = scene;
        builder->second(*scene);
        // An additive scene is active only while its builder runs; the scene that was active
        // before then takes over again.
        _active = mode == LoadSceneMode::Single ? scene : previous;
    }
    return scene;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { return Build(name, mode); }

AsyncOperation& SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    _operations.push_back(std::make_unique<AsyncOperation>());
    AsyncOperation& op = *_operations.back();
    op._sceneName = name;
    op._mode = mode;
    // An unknown name is marked here, but Completed is raised by a later Tick, so the caller has
    // time to subscribe to the returned operation.
    if (!IsRegistered(name)) {
        Log::Error("SceneManager", fmt::format("Scene '{}' is not registered", name));
        op._failed = true;
    }
    return op;
}

void SceneManager::Tick() {
    // Taken once, so loads queued by a builder or a Completed handler wait for the next Tick. With
    // two preparing frames, progress reads 0.45 and then 0.9, and the third Tick builds the scene
    // if activation is allowed.
    const size_t count = _operations.size();
    for (size_t i = 0; i < count; ++i) {
        AsyncOperation& op = *_operations[i];
        if (op._done) continue;
        if (op._failed) {
            op._done = true;
            op.Completed.Raise(op);
            continue;
        }
        if (op._framesPrepared < PREPARE_FRAMES) {
            ++op._framesPrepared;
            op._progress = 0.9f * static_cast<float>(op._framesPrepared) / PREPARE_FRAMES;
            continue;
        }
        if (!op._allowActivation) continue;
        op._failed = Build(op._sceneName, op._mode) == nullptr;
        op._progress = 1.0f;
        op._done = true;
        op.Completed.Raise(op);
    }
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    Transform& root = object.GetTransform().Root();
    if (&root != &object.GetTransform())
        Log::Warning("SceneManager", "DontDestroyOnLoad only works for root objects; moving its root");
    // The objects under the root are moved one by one, with an explicit stack in place of
    // recursion.
    std::vector<GameObject*> stack{&root.GetGameObject()};
    while (!stack.empty()) {
        GameObject* current = stack.back();
        stack.pop_back();
        _engine->MoveToScene(*current, *_persistent);
        for (Transform* child : current->GetTransform().Children()) stack.push_back(&child->GetGameObject());
    }
}

}  // namespace Platform
