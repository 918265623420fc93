#pragma once
// The root of every class that is reached by name at run time: views, controls, controllers,
// archivable model objects. An Object knows its registered class (fnd::ClassRegistry), answers
// "kind of" and "member of" questions through the superclass chain, and performs registered
// methods named by selector text.
//
// Ownership: Objects live in std::shared_ptr (std::make_shared). Object derives from
// std::enable_shared_from_this<Object>, so subclasses must NOT derive from enable_shared_from_this
// again (two such bases leave both unset); they hand themselves out with sharedSelf<T>() and
// weakSelf<T>() instead.
//
// A class joins the registry with FND_OBJECT(Class) as the first line of its body and
// FND_DEFINE_CLASS in its source file (see ClassRegistry.h). A subclass that does neither answers
// as its nearest registered ancestor.

#include <any>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

namespace fnd {

class ClassInfo;

// The outcome of performing a method by selector (Object::perform, Method::invoke).
enum class CallStatus {
    Ok,
    UnknownSelector,    // no method of that selector in the receiver's class chain
    WrongReceiver,      // the method belongs to a class the receiver is not of
    WrongArgumentCount, // the selector takes another number of arguments
    WrongArgumentType,  // an argument does not convert to its parameter's type
};

struct CallResult {
    CallStatus status = CallStatus::Ok;
    std::any value;    // the method's result; empty for void methods and failed calls
    int argument = -1; // WrongArgumentType: index of the first argument that did not convert

    bool ok() const { return status == CallStatus::Ok; }
    explicit operator bool() const { return ok(); }
};

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();

    // The registered class of this object, and of the C++ class itself (root: "NSObject").
    virtual const ClassInfo& classInfo() const;
    static const ClassInfo& staticClassInfo();

    std::string_view className() const;

    // Kind of: this object's class is the named class or a subclass of it.
    bool isKindOfClass(std::string_view name) const;
    bool isKindOfClass(const ClassInfo& cls) const;
    // Member of: this object's class is exactly the named class.
    bool isMemberOfClass(std::string_view name) const;
    bool isMemberOfClass(const ClassInfo& cls) const;

    // Whether this object's class (or an ancestor) registered a method of that selector.
    bool respondsToSelector(std::string_view selector) const;

    // Performs the registered method named by `selector` with the arguments. Unknown selectors,
    // a wrong argument count or an argument that does not convert to the parameter's type are
    // reported in the result; nothing is called then.
    CallResult perform(std::string_view selector, std::span<const std::any> arguments);
    CallResult perform(std::string_view selector, std::initializer_list<std::any> arguments = {});

    // This object as its own type; null when no shared_ptr owns it (in its constructor or
    // destructor) or when it is not a T.
    template <class T = Object> std::shared_ptr<T> sharedSelf() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T = Object> std::shared_ptr<const T> sharedSelf() const {
        return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
    }
    template <class T = Object> std::weak_ptr<T> weakSelf() { return sharedSelf<T>(); }

protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
};

} // namespace fnd
