#pragma once
// Scenes by name. A scene is built by a registered builder function; loading is
// asynchronous (the load finishes over later frames) and may be held back before
// activation, as the boot loader does while its loading bar fills.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace Platform {

class Engine;
class GameObject;

class Scene {
public:
    Scene(Engine& engine, std::string name) : _engine(&engine), _name(std::move(name)) {}
    const std::string& Name() const { return _name; }
    bool IsLoaded() const { return _loaded; }
    // Root objects of the scene in creation order (destroyed ones excluded).
    std::vector<GameObject*> Roots() const;
    GameObject& CreateGameObject(std::string name);
    Engine& GetEngine() const { return *_engine; }

private:
    friend class SceneManager;
    Engine* _engine;
    std::string _name;
    bool _loaded = false;
};

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    // 0 to 0.9 while preparing, 0.9 while held back, 1 when done.
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool AllowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }
    bool Failed() const { return _failed; }
    Event<AsyncOperation&> Completed;

private:
    friend class SceneManager;
    std::string _sceneName;
    LoadSceneMode _mode = LoadSceneMode::Single;
    float _progress = 0;
    int _framesPrepared = 0;
    bool _allowActivation = true;
    bool _done = false;
    bool _failed = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // Frames a load spends preparing before it can activate (so the bar moves).
    static constexpr int PREPARE_FRAMES = 2;
    static constexpr const char* PERSISTENT_SCENE = "DontDestroyOnLoad";

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void Register(std::string name, Builder builder);
    bool IsRegistered(const std::string& name) const;

    // Loads and builds at once (the object construction runs inside this call).
    Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // The returned operation lives until the engine is destroyed.
    AsyncOperation& LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys every object of the scene (at the end of this frame).
    bool UnloadScene(const std::string& name);

    Scene* GetScene(const std::string& name) const;
    Scene& ActiveScene() const { return *_active; }
    void SetActiveScene(Scene& scene) { _active = &scene; }
    Scene& PersistentScene() const { return *_persistent; }
    std::vector<Scene*> LoadedScenes() const;

    // Moves a root object to the scene that survives scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // Advances pending asynchronous loads; called by the engine once a frame.
    void Tick();

private:
    Scene* Build(const std::string& name, LoadSceneMode mode);

    Engine* _engine;
    std::vector<std::pair<std::string, Builder>> _builders;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::vector<std::unique_ptr<AsyncOperation>> _operations;
    Scene* _active = nullptr;
    Scene* _persistent = nullptr;
};

}  // namespace Platform
