#pragma once
// A non-owning reference to an engine object that reads as null once the object
// has been destroyed (objects are deleted at the end of the frame they are destroyed in).
#include <memory>

namespace Platform {

// Every component and game object holds one of these; Ref<T> watches it.
class Lifetime {
public:
    Lifetime() : _token(std::make_shared<char>(0)) {}
    std::weak_ptr<char> Watch() const { return _token; }
    void End() { _token.reset(); }
    bool Alive() const { return static_cast<bool>(_token); }

private:
    std::shared_ptr<char> _token;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U>
    Ref(const Ref<U>& other) : _life(other.Token()), _object(other.Raw()) {}

    void Reset(T* object = nullptr) {
        _object = object;
        _life = object ? object->GetLifetime().Watch() : std::weak_ptr<char>{};
    }

    T* Get() const { return _life.expired() ? nullptr : _object; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    const std::weak_ptr<char>& Token() const { return _life; }
    T* Raw() const { return _object; }

private:
    std::weak_ptr<char> _life;
    T* _object = nullptr;
};

}  // namespace Platform
