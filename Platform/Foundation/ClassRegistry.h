#pragma once
// Classes by name at run time: each registered class has a name, a superclass, optional factories
// (plain and decoding) and a table of methods named by selector text ("setTitleColor:forState:")
// that take typed arguments passed as std::any. Lookups walk the superclass chain, so a subclass
// answers its ancestors' selectors.
//
// A C++ class registers itself once, on first use or at program start, whichever comes first:
//
//   // Button.h
//   class Button : public Control {
//       FND_OBJECT()
//   public:
//       void setTitleColor(const gfx::Color& color, ControlState state);
//   ...
//   // Button.cpp
//   FND_DEFINE_CLASS(ui::Button, "UIButton", ui::Control, c) {
//       c.factory();
//       c.setter("setTitleColor:forState:", &ui::Button::setTitleColor);
//   }
//
// Arguments convert to the parameter's type as the platform's boxed values would: the exact
// type; any number kind (bool, integers, floating point, a number fnd::Value) to any number or enum
// parameter; text (std::string,
// const char*, std::string_view, a text fnd::Value) to std::string; numbers, text, arrays and dictionaries to
// an fnd::Value parameter; std::shared_ptr<fnd::Object> or fnd::Object* to std::shared_ptr<T> or T* of any
// Object subclass T (refused when the object is not a T; a raw pointer converts to a shared_ptr only when a
// shared_ptr owns the object); an empty std::any to the parameter's zero or none. Anything else is refused
// with CallStatus::WrongArgumentType and the method is not called.
//
// Thread-safe: registration and lookups may happen on any thread. ClassInfo and Method objects
// live as long as their registry (the shared registry lives for the whole process), so pointers
// to them may be kept.

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Selector.h"
#include "Platform/Foundation/Value.h"

#include <any>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace fnd {

class Coder;
class ClassInfo;
class ClassRegistry;

// One registered method: a selector, the class that registered it and a typed call.
class Method {
public:
    // Converts the arguments and calls; fills `result` (status, value, failing argument).
    using Invoker =
        std::function<void(Object& receiver, std::span<const std::any> arguments, CallResult& result)>;

    Method(std::string selector, const ClassInfo& owner, std::vector<const std::type_info*> argumentTypes,
           Invoker invoker);

    const std::string& selector() const { return selector_; }
    const ClassInfo& owner() const { return owner_; }
    int argumentCount() const { return static_cast<int>(argumentTypes_.size()); }
    // The C++ type of a parameter (decayed), for diagnostics and for callers that build
    // arguments from text.
    const std::type_info& argumentType(int index) const { return *argumentTypes_.at(index); }

    CallResult invoke(Object& receiver, std::span<const std::any> arguments) const;
    CallResult invoke(Object& receiver, std::initializer_list<std::any> arguments) const {
        return invoke(receiver, std::span<const std::any>(arguments.begin(), arguments.size()));
    }

private:
    std::string selector_;
    const ClassInfo& owner_;
    std::vector<const std::type_info*> argumentTypes_;
    Invoker invoker_;
};

class ClassInfo {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;
    // Rebuilds an object from a keyed archive; filled by the class, called by fnd::Coder.
    using DecodingFactory = std::function<std::shared_ptr<Object>(Coder&)>;

    const std::string& name() const { return name_; }
    const std::string& superclassName() const { return superclassName_; }
    // Null for a root class, or while the named superclass is not registered.
    const ClassInfo* superclass() const;

    // "Kind of": this class is `ancestor` or descends from it.
    bool isSubclassOf(const ClassInfo& ancestor) const;
    bool isSubclassOf(std::string_view ancestorName) const;

    // The method of that selector in this class or its nearest ancestor that has one.
    const Method* method(std::string_view selector) const;
    bool instancesRespondToSelector(std::string_view selector) const { return method(selector) != nullptr; }
    // The selectors this class registered itself (not its ancestors'), sorted.
    std::vector<std::string> ownSelectors() const;

    // A new instance from the class's own factory (factories are not inherited); null without one.
    std::shared_ptr<Object> create() const;
    bool hasFactory() const;
    void setFactory(Factory factory);

    // A new instance decoded from an archive; null when the class registered no decoding factory.
    std::shared_ptr<Object> decode(Coder& coder) const;
    bool hasDecodingFactory() const;
    void setDecodingFactory(DecodingFactory factory);

    // Adds a method. The selector's argument count must match the parameters, and one class
    // registers a selector once; both are programming errors (FND_ASSERT).
    const Method& addMethod(std::string_view selector, std::vector<const std::type_info*> argumentTypes,
                            Method::Invoker invoker);

    ClassRegistry& registry() const { return registry_; }

    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

private:
    friend class ClassRegistry;
    ClassInfo(ClassRegistry& registry, std::string name, std::string superclassName);

    ClassRegistry& registry_;
    std::string name_;
    std::string superclassName_;
    mutable std::atomic<const ClassInfo*> superclass_{nullptr}; // resolved by name on first need
    // Guarded by the registry's mutex.
    std::map<std::string, std::unique_ptr<Method>, std::less<>> methods_;
    Factory factory_;
    DecodingFactory decodingFactory_;
};

namespace detail {

template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class T, class First, class... Rest> std::optional<T> numberAs(const std::any& a) {
    if (const First* p = std::any_cast<First>(&a)) return static_cast<T>(*p);
    if constexpr (sizeof...(Rest) > 0)
        return numberAs<T, Rest...>(a);
    else
        return std::nullopt;
}

template <class T> std::optional<T> numberFrom(const std::any& a) {
    if (const Value* v = std::any_cast<Value>(&a)) {
        if (!v->isNumber()) return std::nullopt;
        if constexpr (std::is_same_v<T, bool>)
            return v->boolValue();
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(v->doubleValue());
        else
            return static_cast<T>(v->integerValue());
    }
    return numberAs<T, bool, char, signed char, unsigned char, short, unsigned short, int, unsigned, long,
                    unsigned long, long long, unsigned long long, float, double, long double>(a);
}

} // namespace detail

// The argument conversion described at the top of this file.
template <class T> std::optional<T> convertArgument(const std::any& a) {
    if (const T* exact = std::any_cast<T>(&a)) return *exact;
    if constexpr (detail::IsOptional<T>::value) {
        if (!a.has_value()) return T{};
        if (auto inner = convertArgument<typename T::value_type>(a)) return T{std::move(*inner)};
        return std::nullopt;
    } else {
        if constexpr (std::is_default_constructible_v<T>) {
            if (!a.has_value()) return T{};
        }
        if constexpr (std::is_arithmetic_v<T>) {
            return detail::numberFrom<T>(a);
        } else if constexpr (std::is_enum_v<T>) {
            if (auto n = detail::numberFrom<std::underlying_type_t<T>>(a)) return static_cast<T>(*n);
            return std::nullopt;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (auto p = std::any_cast<const char*>(&a)) return *p ? std::string(*p) : std::string();
            if (auto p = std::any_cast<std::string_view>(&a)) return std::string(*p);
            if (auto p = std::any_cast<Value>(&a); p && p->string()) return *p->string();
            return std::nullopt;
        } else if constexpr (std::is_same_v<T, Value>) {
            if (auto n = detail::numberAs<double, float, double>(a)) return Value(*n);
            if (auto n =
                    detail::numberAs<long long, char, signed char, unsigned char, short, unsigned short, int,
                                     unsigned, long, unsigned long, long long, unsigned long long>(a))
                return Value(*n);
            if (auto p = std::any_cast<bool>(&a)) return Value(*p);
            if (auto s = convertArgument<std::string>(a)) return Value(std::move(*s));
            if (auto p = std::any_cast<Dictionary>(&a)) return Value(*p);
            if (auto p = std::any_cast<Array>(&a)) return Value(*p);
            return std::nullopt;
        } else if constexpr (detail::IsSharedPtr<T>::value) {
            using Element = typename T::element_type;
            if (std::any_cast<std::nullptr_t>(&a)) return T{};
            if constexpr (std::is_base_of_v<Object, Element>) {
                if (auto p = std::any_cast<std::shared_ptr<Object>>(&a)) {
                    if (!*p) return T{};
                    if (auto cast = std::dynamic_pointer_cast<Element>(*p)) return cast;
                }
                if (auto p = std::any_cast<Object*>(&a)) {
                    if (!*p) return T{};
                    if (auto cast = (*p)->sharedSelf<Element>()) return cast;
                }
            }
            return std::nullopt;
        } else if constexpr (std::is_pointer_v<T> &&
                             std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>) {
            using Element = std::remove_pointer_t<T>;
            if (std::any_cast<std::nullptr_t>(&a)) return T{};
            if (auto p = std::any_cast<Object*>(&a)) {
                if (!*p) return T{};
                if (auto cast = dynamic_cast<Element*>(*p)) return cast;
            }
            if (auto p = std::any_cast<std::shared_ptr<Object>>(&a)) {
                if (!*p) return T{};
                if (auto cast = dynamic_cast<Element*>(p->get())) return cast;
            }
            return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
}

namespace detail {

// The parameters of a member function, or of a callable (lambda, std::function) whose first
// parameter is the receiver.
template <class R, class... A> struct Signature {
    using Result = R;
    using Arguments = std::tuple<std::decay_t<A>...>;
    static constexpr std::size_t arity = sizeof...(A);
};

template <class F> struct MemberTraits;
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...)> : Signature<R, A...> {};
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...) const> : Signature<R, A...> {};
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...) noexcept> : Signature<R, A...> {};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const noexcept> : Signature<R, A...> {};

template <class F> struct ClosureTraits;
template <class C, class R, class Receiver, class... A>
struct ClosureTraits<R (C::*)(Receiver, A...)> : Signature<R, A...> {};
template <class C, class R, class Receiver, class... A>
struct ClosureTraits<R (C::*)(Receiver, A...) const> : Signature<R, A...> {};

template <class F, bool = std::is_member_function_pointer_v<F>> struct SignatureOfImpl : MemberTraits<F> {};
template <class F> struct SignatureOfImpl<F, false> : ClosureTraits<decltype(&F::operator())> {};

template <class F> using SignatureOf = SignatureOfImpl<F>;

// GCC 12 at -O2 takes the optionals of `converted` for unset when it inlines their copies; every
// one is set before it is read (a missing one returns first).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
template <class T, class F, class Result, class... A, std::size_t... I>
void callConverted(const F& fn, T& self, [[maybe_unused]] std::span<const std::any> args, CallResult& result,
                   std::index_sequence<I...>) {
    std::tuple<std::optional<A>...> converted{convertArgument<A>(args[I])...};
    int bad = -1;
    ((bad < 0 && !std::get<I>(converted) ? bad = static_cast<int>(I) : 0), ...);
    if (bad >= 0) {
        result.status = CallStatus::WrongArgumentType;
        result.argument = bad;
        return;
    }
    if constexpr (std::is_void_v<Result>)
        std::invoke(fn, self, *std::get<I>(converted)...);
    else
        result.value = std::any(std::invoke(fn, self, *std::get<I>(converted)...));
}
#pragma GCC diagnostic pop

template <class T, class F, class Result, class Tuple> struct InvokerMaker;
template <class T, class F, class Result, class... A> struct InvokerMaker<T, F, Result, std::tuple<A...>> {
    static Method::Invoker make(F fn) {
        return [fn = std::move(fn)](Object& receiver, std::span<const std::any> args, CallResult& result) {
            T* self = dynamic_cast<T*>(&receiver);
            if (!self) {
                result.status = CallStatus::WrongReceiver;
                return;
            }
            callConverted<T, F, Result, A...>(fn, *self, args, result, std::index_sequence_for<A...>{});
        };
    }
    static std::vector<const std::type_info*> types() { return {&typeid(A)...}; }
};

} // namespace detail

// Describes a C++ class to its ClassInfo: factories and methods with typed parameters.
template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}
    // The builder of a class registered with FND_DEFINE_CLASS, to add methods from elsewhere.
    static ClassBuilder of() { return ClassBuilder(const_cast<ClassInfo&>(T::staticClassInfo())); }

    ClassInfo& classInfo() { return info_; }

    // Plain factory: std::make_shared<T>().
    ClassBuilder& factory() {
        info_.setFactory([] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
        return *this;
    }
    ClassBuilder& factory(std::function<std::shared_ptr<T>()> make) {
        info_.setFactory([make = std::move(make)]() -> std::shared_ptr<Object> { return make(); });
        return *this;
    }
    // Decoding factory: std::make_shared<T>(coder), for classes with a T(Coder&) constructor.
    ClassBuilder& decoder() {
        info_.setDecodingFactory(
            [](Coder& coder) { return std::static_pointer_cast<Object>(std::make_shared<T>(coder)); });
        return *this;
    }
    ClassBuilder& decoder(std::function<std::shared_ptr<T>(Coder&)> decode) {
        info_.setDecodingFactory(
            [decode = std::move(decode)](Coder& coder) -> std::shared_ptr<Object> { return decode(coder); });
        return *this;
    }

    // A method: a member function of T (or of an ancestor of T), or a callable taking T& first.
    template <class F> ClassBuilder& method(std::string_view selector, F fn) {
        using Signature = detail::SignatureOf<F>;
        using Maker = detail::InvokerMaker<T, F, typename Signature::Result, typename Signature::Arguments>;
        info_.addMethod(selector, Maker::types(), Maker::make(std::move(fn)));
        return *this;
    }
    // A setter: a method that returns nothing and takes one to four arguments.
    template <class F> ClassBuilder& setter(std::string_view selector, F fn) {
        using Signature = detail::SignatureOf<F>;
        static_assert(std::is_void_v<typename Signature::Result>, "a setter returns nothing");
        static_assert(Signature::arity >= 1 && Signature::arity <= 4, "a setter takes one to four arguments");
        return method(selector, std::move(fn));
    }

private:
    ClassInfo& info_;
};

class ClassRegistry {
public:
    // The process's registry; it lives until the process ends.
    static ClassRegistry& shared();

    ClassRegistry();
    ~ClassRegistry();
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // Registers a class by name under a superclass (empty for a root). Registering a name again
    // with the same superclass returns the class already registered; another superclass is a
    // programming error.
    ClassInfo& registerClass(std::string_view name, std::string_view superclassName = {});
    // Registers the C++ class T (used by FND_DEFINE_CLASS): a name registered twice this way is
    // a programming error.
    template <class T>
    ClassInfo& define(std::string_view name, const ClassInfo* superclass,
                      void (*describe)(ClassBuilder<T>&)) {
        ClassInfo& info = defineClass(name, superclass);
        ClassBuilder<T> builder(info);
        if (describe) describe(builder);
        return info;
    }

    // The class registered under that exact name, or null.
    const ClassInfo* classNamed(std::string_view name) const;
    std::vector<std::string> classNames() const; // sorted

private:
    friend class ClassInfo;
    ClassInfo& defineClass(std::string_view name, const ClassInfo* superclass);

    mutable std::shared_mutex mutex_;
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes_;
};

} // namespace fnd

#define FND_CLASS_CONCAT_INNER(a, b) a##b
#define FND_CLASS_CONCAT(a, b) FND_CLASS_CONCAT_INNER(a, b)

// First line of the body of a class that registers itself: declares its class accessors.
// Leaves the class body in its public section.
#define FND_OBJECT()                                                                                         \
public:                                                                                                      \
    static const ::fnd::ClassInfo& staticClassInfo();                                                        \
    const ::fnd::ClassInfo& classInfo() const override;

// In the class's source file, at namespace scope: registers `Class` under `name` below
// `Superclass` and opens the body that describes it through `builder` (a ClassBuilder<Class>&).
// Registration happens when the program starts or on the class's first use, whichever is first.
#define FND_DEFINE_CLASS(Class, name, Superclass, builder)                                                   \
    FND_DEFINE_CLASS_AS(__COUNTER__, Class, name, Superclass, builder)
// The helpers' names are numbered by __COUNTER__, not __LINE__: sources compiled together in one
// unity batch may define classes on the same line.
#define FND_DEFINE_CLASS_AS(id, Class, name, Superclass, builder)                                            \
    static_assert(std::is_base_of_v<Superclass, Class>, #Class " does not derive from " #Superclass);        \
    static void FND_CLASS_CONCAT(fndDescribeClass, id)(::fnd::ClassBuilder<Class>&);                         \
    const ::fnd::ClassInfo& Class::staticClassInfo() {                                                       \
        static const ::fnd::ClassInfo& info = ::fnd::ClassRegistry::shared().define<Class>(                  \
            name, &Superclass::staticClassInfo(), &FND_CLASS_CONCAT(fndDescribeClass, id));                  \
        return info;                                                                                         \
    }                                                                                                        \
    const ::fnd::ClassInfo& Class::classInfo() const {                                                       \
        return staticClassInfo();                                                                            \
    }                                                                                                        \
    [[maybe_unused]] static const bool FND_CLASS_CONCAT(fndClassRegistered, id) =                            \
        (Class::staticClassInfo(), true);                                                                    \
    static void FND_CLASS_CONCAT(fndDescribeClass,                                                           \
                                 id)([[maybe_unused]] ::fnd::ClassBuilder<Class> & builder)
