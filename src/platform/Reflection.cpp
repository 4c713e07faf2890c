/*
 * Guards run-time access to a component's members. Invoke, SetValue and GetValue first check that
 * the function they need was supplied through SetAccess, then that the owner still lives, and only
 * then run it. The owner check must come before the call because the stored functions may hold a
 * raw address inside the component.
 */
#include "platform/Reflection.h"

#include <string>

namespace Platform {

// An empty std::any reports void as its type, so a message about a missing value says "nothing".
// Types outside the list get type.name(), whose spelling depends on the compiler.
std::string TypeName(std::type_index type) {
    if (type == typeid(float)) return "float";
    if (type == typeid(double)) return "double";
    if (type == typeid(bool)) return "bool";
    if (type == typeid(int)) return "int";
    if (type == typeid(std::string)) return "string";
    if (type == typeid(void)) return "nothing";
    return type.name();
}

ReflectedMember::ReflectedMember(std::string name, MemberKind kind, std::vector<std::type_index> types,
                                 std::weak_ptr<char> owner)
    : _name(std::move(name)), _kind(kind), _types(std::move(types)), _owner(std::move(owner)) {}

void ReflectedMember::SetAccess(Invoker invoke, Setter set, Getter get) {
    _invoke = std::move(invoke);
    _set = std::move(set);
    _get = std::move(get);
}

void ReflectedMember::CheckOwner() const {
    if (_owner.expired()) throw MemberError("'" + _name + "' belongs to a component that no longer exists");
}

void ReflectedMember::Invoke(const std::vector<std::any>& arguments) const {
    if (!_invoke) throw MemberError("'" + _name + "' is not a method");
    CheckOwner();
    _invoke(arguments);
}

void ReflectedMember::SetValue(const std::any& value) const {
    if (!_set) throw MemberError("'" + _name + "' is not a field or property");
    CheckOwner();
    _set(value);
}

std::any ReflectedMember::GetValue() const {
    if (!_get) throw MemberError("'" + _name + "' is not a field or property");
    CheckOwner();
    return _get();
}

}  // namespace Platform
