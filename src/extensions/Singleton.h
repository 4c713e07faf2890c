#pragma once
// The base of components of which only one may live at a time, reachable through
// Instance(). The first live copy wins: a later one reports itself and destroys
// itself (the component, not its object).
//
//     class LevelSystem : public Tessel::Extensions::Singleton<LevelSystem> {
//     protected:
//         void Awake() override {
//             Singleton::Awake();
//             if (IsDestroying()) return;  // a duplicate: do nothing more
//             ...
//         }
//     };
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Scene.h"

namespace Tessel::Extensions {

template <class T>
class Singleton : public Platform::Component {
public:
    // The live instance, or null. The reference is never cleared, but it reads as
    // null once the object is destroyed, so a later copy can take over.
    static T* Instance() { return _instance.Get(); }

    // Keep the instance alive when another scene is loaded (set before it wakes).
    void SetKeptAcrossSceneLoads(bool kept) { _isKeptAcrossSceneLoads = kept; }
    bool IsKeptAcrossSceneLoads() const { return _isKeptAcrossSceneLoads; }

protected:
    // Derived classes call this first and stop if IsDestroying() is then set.
    void Awake() override {
        if (_instance) {
            Platform::Log::Error(ClassName(), "Instance already exist. This one will be destroyed");
            GetEngine().Destroy(*this);
            return;
        }
        _instance.Reset(GetComponent<T>());
        if (!_isKeptAcrossSceneLoads) return;
        if (GetTransform().Parent())
            Platform::Log::Warning(ClassName(),
                                   "Instance is marked to survive scene loads but is not at the root of the scene tree");
        GetEngine().Scenes().DontDestroyOnLoad(GetGameObject());
    }

    bool _isKeptAcrossSceneLoads = false;

private:
    static inline Platform::Ref<T> _instance;
};

}  // namespace Tessel::Extensions
