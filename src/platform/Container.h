#pragma once
// Dependency injection: services are bound by type; components pull what they
// need in their Inject(Container&) override before they first run.
#include <typeindex>
#include <unordered_map>

#include "platform/Log.h"

namespace Platform {

class Container {
public:
    Container() = default;
    // A child container sees its parent's bindings unless it rebinds a type.
    explicit Container(const Container* parent) : _parent(parent) {}

    template <class T>
    void Bind(T& instance) {
        _bindings[std::type_index(typeid(T))] = &instance;
    }
    template <class T>
    void Unbind() {
        _bindings.erase(std::type_index(typeid(T)));
    }

    // The bound instance or null.
    template <class T>
    T* Resolve() const {
        auto it = _bindings.find(std::type_index(typeid(T)));
        if (it != _bindings.end()) return static_cast<T*>(it->second);
        return _parent ? _parent->Resolve<T>() : nullptr;
    }

    // The bound instance; a missing binding is logged (the caller decides what to do with null).
    template <class T>
    T* Require(std::string_view requester) const {
        T* instance = Resolve<T>();
        if (!instance) Log::Error(requester, fmt::format("No binding for {}", typeid(T).name()));
        return instance;
    }

private:
    const Container* _parent = nullptr;
    std::unordered_map<std::type_index, void*> _bindings;
};

}  // namespace Platform
