#pragma once
// Run-time reflection by registration. A component lists the members tools may
// see (methods, fields and properties) with their annotations when a tool asks
// (Component::RegisterMembers), and the tool reads the list back: names, kinds,
// parameter or value types, annotations, and type-checked access. Nothing is
// listed until a tool asks, so a normal frame pays nothing for it.
//
//     void LevelSystem::RegisterMembers(Platform::MemberRegistry& members) {
//         members.Method("LoadNext", *this, &LevelSystem::LoadNext).With(DTButton("Next Level"));
//     }
//
// Every access checks that the component still lives and that the values fit
// the member; a misfit throws MemberError with a sentence that says why.
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/Ref.h"

namespace Platform {

// The base of member annotations.
class Attribute {
public:
    virtual ~Attribute() = default;
};

enum class MemberKind { Method, Field, Property };

class MemberError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A readable name of the reflected types (float, bool, int, ...), for messages.
std::string TypeName(std::type_index type);

class ReflectedMember {
public:
    using Invoker = std::function<void(const std::vector<std::any>&)>;
    using Setter = std::function<void(const std::any&)>;
    using Getter = std::function<std::any()>;

    ReflectedMember(std::string name, MemberKind kind, std::vector<std::type_index> types,
                    std::weak_ptr<char> owner);

    const std::string& Name() const { return _name; }
    MemberKind Kind() const { return _kind; }
    // A method's parameter types in order; a field's or property's value type alone.
    const std::vector<std::type_index>& Types() const { return _types; }

    template <class A>
    ReflectedMember& With(A attribute) {
        _attributes.push_back(std::make_shared<A>(std::move(attribute)));
        return *this;
    }
    // The first annotation of type A (or derived from it), or null.
    template <class A>
    const A* GetAttribute() const {
        for (const auto& attribute : _attributes)
            if (const A* found = dynamic_cast<const A*>(attribute.get())) return found;
        return nullptr;
    }

    // Calls a method; MemberError when the arguments do not fit its parameters.
    void Invoke(const std::vector<std::any>& arguments) const;
    // Writes a field or property; MemberError when the value's type is not the member's.
    void SetValue(const std::any& value) const;
    std::any GetValue() const;

    // Filled by MemberRegistry.
    void SetAccess(Invoker invoke, Setter set, Getter get);

private:
    void CheckOwner() const;

    std::string _name;
    MemberKind _kind;
    std::vector<std::type_index> _types;
    std::vector<std::shared_ptr<const Attribute>> _attributes;
    std::weak_ptr<char> _owner;
    Invoker _invoke;
    Setter _set;
    Getter _get;
};

// What a component fills when a tool asks for its members. Members are listed
// in the order they are registered.
class MemberRegistry {
public:
    // `owner` is the lifetime of the component the members belong to.
    explicit MemberRegistry(const Lifetime& owner) : _owner(owner.Watch()) {}

    template <class C, class... A>
    ReflectedMember& Method(std::string name, C& object, void (C::*method)(A...)) {
        ReflectedMember& member = Add(std::move(name), MemberKind::Method, {std::type_index(typeid(A))...});
        member.SetAccess(
            [&object, method](const std::vector<std::any>& arguments) { Call(object, method, arguments); },
            nullptr, nullptr);
        return member;
    }

    template <class C, class T>
    ReflectedMember& Field(std::string name, C& object, T C::*field) {
        ReflectedMember& member = Add(std::move(name), MemberKind::Field, {std::type_index(typeid(T))});
        T* address = &(object.*field);
        member.SetAccess(
            nullptr, [address](const std::any& value) { *address = Cast<T>(value); },
            [address] { return std::any(*address); });
        return member;
    }

    template <class T>
    ReflectedMember& Property(std::string name, std::function<T()> get, std::function<void(T)> set) {
        ReflectedMember& member = Add(std::move(name), MemberKind::Property, {std::type_index(typeid(T))});
        member.SetAccess(
            nullptr, [set = std::move(set)](const std::any& value) { set(Cast<T>(value)); },
            [get = std::move(get)] { return std::any(get()); });
        return member;
    }

    const std::vector<ReflectedMember>& Members() const { return _members; }

private:
    ReflectedMember& Add(std::string name, MemberKind kind, std::vector<std::type_index> types) {
        return _members.emplace_back(std::move(name), kind, std::move(types), _owner);
    }

    template <class T>
    static T Cast(const std::any& value) {
        if (const T* typed = std::any_cast<T>(&value)) return *typed;
        throw MemberError("the member takes " + TypeName(typeid(T)) + ", not " + TypeName(value.type()));
    }

    template <class C, class... A, std::size_t... I>
    static void CallWith(C& object, void (C::*method)(A...), const std::vector<std::any>& arguments,
                         std::index_sequence<I...>) {
        (object.*method)(Cast<std::decay_t<A>>(arguments[I])...);
    }

    template <class C, class... A>
    static void Call(C& object, void (C::*method)(A...), const std::vector<std::any>& arguments) {
        if (arguments.size() != sizeof...(A))
            throw MemberError("the method takes " + std::to_string(sizeof...(A)) + " argument(s), not " +
                              std::to_string(arguments.size()));
        CallWith(object, method, arguments, std::index_sequence_for<A...>{});
    }

    std::weak_ptr<char> _owner;
    std::vector<ReflectedMember> _members;
};

}  // namespace Platform
