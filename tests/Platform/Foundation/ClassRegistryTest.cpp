#include "Platform/Foundation/ClassRegistry.h"

#include "Platform/Foundation/Geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Tint { Plain, Warm, Cold };

class Shape : public fnd::Object {
    FND_OBJECT()
public:
    void setName(const std::string& name) { name_ = name; }
    void setWidth(double width) { width_ = width; }
    void setTint(Tint tint, int level) {
        tint_ = tint;
        level_ = level;
    }
    void setHidden(bool hidden) { hidden_ = hidden; }
    double area() const { return width_ * width_; }

    std::string name_;
    double width_ = -1;
    Tint tint_ = Tint::Plain;
    int level_ = -1;
    bool hidden_ = false;
};

class Circle : public Shape {
    FND_OBJECT()
public:
    void setCentre(fnd::Point centre) { centre_ = centre; }
    void setPartner(std::shared_ptr<Shape> partner) { partner_ = std::move(partner); }
    void setOwner(Shape* owner) { owner_ = owner; }
    void setCaption(std::optional<std::string> caption) { caption_ = std::move(caption); }
    void setInfo(fnd::Value info) { info_ = std::move(info); }

    fnd::Point centre_{-1, -1};
    std::shared_ptr<Shape> partner_;
    Shape* owner_ = nullptr;
    std::optional<std::string> caption_ = "unset";
    fnd::Value info_;
};

// Registers nothing of its own: it answers as a Circle.
class Ring : public Circle {};

// Not registered at all: it answers as the root class.
class Plain : public fnd::Object {};

// Registered without a factory.
class Line : public Shape {
    FND_OBJECT()
};

} // namespace

FND_DEFINE_CLASS(Shape, "TestShape", fnd::Object, c) {
    c.factory();
    c.setter("setName:", &Shape::setName);
    c.setter("setWidth:", &Shape::setWidth);
    c.setter("setTint:level:", &Shape::setTint);
    c.setter("setHidden:", &Shape::setHidden);
    c.method("area", &Shape::area);
}

FND_DEFINE_CLASS(Circle, "TestCircle", Shape, c) {
    c.factory([] {
        auto circle = std::make_shared<Circle>();
        circle->setName("made");
        return circle;
    });
    c.setter("setCentre:", &Circle::setCentre);
    c.setter("setPartner:", &Circle::setPartner);
    c.setter("setOwner:", &Circle::setOwner);
    c.setter("setCaption:", &Circle::setCaption);
    c.setter("setInfo:", &Circle::setInfo);
    // Overrides the superclass's registration for this class and its subclasses.
    c.setter("setName:", [](Circle& self, const std::string& name) { self.setName("circle " + name); });
}

FND_DEFINE_CLASS(Line, "TestLine", Shape, c) {}

TEST(ClassRegistry, KindAndMemberOfThroughTheSuperclassChain) {
    std::shared_ptr<fnd::Object> shape = std::make_shared<Shape>(), circle = std::make_shared<Circle>(),
                                 ring = std::make_shared<Ring>(), line = std::make_shared<Line>();
    struct Case {
        std::shared_ptr<fnd::Object> object;
        const char* className;
        bool kind, member;
    };
    const std::vector<Case> cases = {
        {shape, "TestShape", true, true},    {shape, "NSObject", true, false},
        {shape, "TestCircle", false, false}, {circle, "TestCircle", true, true},
        {circle, "TestShape", true, false},  {circle, "NSObject", true, false},
        {circle, "TestLine", false, false},  {ring, "TestCircle", true, true},
        {ring, "TestShape", true, false},    {line, "TestCircle", false, false},
        {line, "TestShape", true, false},    {circle, "NoSuchClass", false, false},
        {circle, "", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->isKindOfClass(c.className), c.kind)
            << c.object->className() << " / " << c.className;
        EXPECT_EQ(c.object->isMemberOfClass(c.className), c.member)
            << c.object->className() << " / " << c.className;
    }
    EXPECT_EQ(ring->className(), "TestCircle");
    EXPECT_TRUE(circle->isKindOfClass(Shape::staticClassInfo()));
    EXPECT_FALSE(shape->isKindOfClass(Circle::staticClassInfo()));
    EXPECT_TRUE(ring->isMemberOfClass(Circle::staticClassInfo()));
    EXPECT_EQ(Circle::staticClassInfo().superclass(), &Shape::staticClassInfo());
    EXPECT_EQ(fnd::Object::staticClassInfo().superclass(), nullptr);
}

TEST(ClassRegistry, ClassesByNameAndTheirFactories) {
    auto& registry = fnd::ClassRegistry::shared();
    ASSERT_EQ(registry.classNamed("TestCircle"), &Circle::staticClassInfo());
    EXPECT_EQ(registry.classNamed("testcircle"), nullptr);
    EXPECT_EQ(registry.classNamed("NoSuchClass"), nullptr);
    auto names = registry.classNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "TestLine"), names.end());

    auto circle = registry.classNamed("TestCircle")->create();
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->isMemberOfClass("TestCircle"));
    EXPECT_EQ(std::dynamic_pointer_cast<Circle>(circle)->name_, "made");
    EXPECT_EQ(circle->sharedSelf<Circle>(), circle) << "a made object can hand itself out";
    EXPECT_TRUE(registry.classNamed("TestShape")->create()->isMemberOfClass("TestShape"));

    // A factory makes exactly its own class: a subclass without one makes nothing.
    EXPECT_FALSE(registry.classNamed("TestLine")->hasFactory());
    EXPECT_EQ(registry.classNamed("TestLine")->create(), nullptr);
    EXPECT_FALSE(registry.classNamed("TestLine")->hasDecodingFactory());
}

TEST(ClassRegistry, SettersTakeTypedArgumentsAndRefuseWrongOnes) {
    auto circle = std::make_shared<Circle>();
    std::shared_ptr<fnd::Object> otherShape = std::make_shared<Shape>();
    std::shared_ptr<fnd::Object> notAShape = std::make_shared<Plain>();
    using fnd::CallStatus;
    struct Case {
        const char* selector;
        std::vector<std::any> arguments;
        CallStatus status;
        int badArgument;
        std::function<bool(const Circle&)> check;
    };
    const std::vector<Case> cases = {
        {"setWidth:", {2.5}, CallStatus::Ok, -1, [](auto& c) { return c.width_ == 2.5; }},
        {"setWidth:", {7}, CallStatus::Ok, -1, [](auto& c) { return c.width_ == 7.0; }},
        {"setWidth:", {2.5f}, CallStatus::Ok, -1, [](auto& c) { return c.width_ == 2.5; }},
        {"setWidth:", {std::any()}, CallStatus::Ok, -1, [](auto& c) { return c.width_ == 0.0; }},
        {"setWidth:",
         {std::string("7")},
         CallStatus::WrongArgumentType,
         0,
         [](auto& c) { return c.width_ == -1; }},
        {"setWidth:", {}, CallStatus::WrongArgumentCount, -1, [](auto& c) { return c.width_ == -1; }},
        {"setWidth:", {1, 2}, CallStatus::WrongArgumentCount, -1, [](auto& c) { return c.width_ == -1; }},
        {"setWidth:", {fnd::Value(2.5)}, CallStatus::Ok, -1, [](auto& c) { return c.width_ == 2.5; }},
        {"setWidth:", {fnd::Value(3)}, CallStatus::Ok, -1, [](auto& c) { return c.width_ == 3.0; }},
        {"setWidth:",
         {fnd::Value("3")},
         CallStatus::WrongArgumentType,
         0,
         [](auto& c) { return c.width_ == -1; }},
        {"setHidden:", {fnd::Value(true)}, CallStatus::Ok, -1, [](auto& c) { return c.hidden_; }},
        {"setTint:level:",
         {fnd::Value(1), fnd::Value(2.9)},
         CallStatus::Ok,
         -1,
         [](auto& c) { return c.tint_ == Tint::Warm && c.level_ == 2; }},
        {"setHidden:", {1}, CallStatus::Ok, -1, [](auto& c) { return c.hidden_; }},
        {"setHidden:", {true}, CallStatus::Ok, -1, [](auto& c) { return c.hidden_; }},
        {"setTint:level:",
         {2, 4},
         CallStatus::Ok,
         -1,
         [](auto& c) { return c.tint_ == Tint::Cold && c.level_ == 4; }},
        {"setTint:level:",
         {Tint::Warm, 1L},
         CallStatus::Ok,
         -1,
         [](auto& c) { return c.tint_ == Tint::Warm && c.level_ == 1; }},
        // Nothing is called when any argument is refused, even after the first converted.
        {"setTint:level:",
         {1, "high"},
         CallStatus::WrongArgumentType,
         1,
         [](auto& c) { return c.level_ == -1; }},
        {"setName:", {"Ada"}, CallStatus::Ok, -1, [](auto& c) { return c.name_ == "circle Ada"; }},
        {"setName:",
         {std::string_view("Bo")},
         CallStatus::Ok,
         -1,
         [](auto& c) { return c.name_ == "circle Bo"; }},
        {"setName:", {fnd::Value("Cy")}, CallStatus::Ok, -1, [](auto& c) { return c.name_ == "circle Cy"; }},
        {"setName:", {3}, CallStatus::WrongArgumentType, 0, [](auto& c) { return c.name_.empty(); }},
        {"setCentre:",
         {fnd::Point{3, 4}},
         CallStatus::Ok,
         -1,
         [](auto& c) {
             return c.centre_ == fnd::Point{3, 4};
         }},
        {"setCentre:",
         {fnd::Size{3, 4}},
         CallStatus::WrongArgumentType,
         0,
         [](auto& c) {
             return c.centre_ == fnd::Point{-1, -1};
         }},
        {"setPartner:", {otherShape}, CallStatus::Ok, -1, [&](auto& c) { return c.partner_ == otherShape; }},
        {"setPartner:", {notAShape}, CallStatus::WrongArgumentType, 0, [](auto& c) { return !c.partner_; }},
        {"setPartner:",
         {otherShape.get()},
         CallStatus::Ok,
         -1,
         [&](auto& c) { return c.partner_ == otherShape; }},
        {"setPartner:", {nullptr}, CallStatus::Ok, -1, [](auto& c) { return !c.partner_; }},
        {"setOwner:",
         {otherShape.get()},
         CallStatus::Ok,
         -1,
         [&](auto& c) { return c.owner_ == otherShape.get(); }},
        {"setOwner:", {notAShape}, CallStatus::WrongArgumentType, 0, [](auto& c) { return !c.owner_; }},
        {"setCaption:", {std::any()}, CallStatus::Ok, -1, [](auto& c) { return !c.caption_; }},
        {"setCaption:", {"hello"}, CallStatus::Ok, -1, [](auto& c) { return c.caption_ == "hello"; }},
        {"setInfo:", {12}, CallStatus::Ok, -1, [](auto& c) { return c.info_.isInteger(); }},
        {"setInfo:", {0.5}, CallStatus::Ok, -1, [](auto& c) { return c.info_.isReal(); }},
        {"setInfo:", {"text"}, CallStatus::Ok, -1, [](auto& c) { return c.info_.isString(); }},
        {"setInfo:",
         {fnd::Dictionary{{"k", 1}}},
         CallStatus::Ok,
         -1,
         [](auto& c) { return c.info_.isDictionary(); }},
        {"setWidht:", {2.5}, CallStatus::UnknownSelector, -1, [](auto& c) { return c.width_ == -1; }},
        {"setWidth", {2.5}, CallStatus::UnknownSelector, -1, [](auto& c) { return c.width_ == -1; }},
    };
    for (const Case& c : cases) {
        auto target = std::make_shared<Circle>();
        fnd::CallResult result = target->perform(c.selector, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.selector << " case " << (&c - cases.data());
        EXPECT_EQ(result.argument, c.badArgument) << c.selector << " case " << (&c - cases.data());
        EXPECT_FALSE(result.value.has_value());
        EXPECT_TRUE(c.check(*target)) << c.selector << " case " << (&c - cases.data());
    }
}

TEST(ClassRegistry, LookupWalksUpAndSubclassesOverride) {
    const fnd::ClassInfo& circle = Circle::staticClassInfo();
    const fnd::Method* width = circle.method("setWidth:");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->owner().name(), "TestShape");
    EXPECT_EQ(width->argumentCount(), 1);
    EXPECT_EQ(width->argumentType(0), typeid(double));
    EXPECT_EQ(circle.method("setName:")->owner().name(), "TestCircle");
    EXPECT_EQ(Shape::staticClassInfo().method("setName:")->owner().name(), "TestShape");
    EXPECT_EQ(Shape::staticClassInfo().method("setCentre:"), nullptr);

    struct Case {
        std::shared_ptr<fnd::Object> object;
        const char* selector;
        bool responds;
    };
    const std::vector<Case> cases = {
        {std::make_shared<Ring>(), "setWidth:", true}, {std::make_shared<Ring>(), "setCentre:", true},
        {std::make_shared<Line>(), "setWidth:", true}, {std::make_shared<Line>(), "setCentre:", false},
        {std::make_shared<Shape>(), "area", true},     {std::make_shared<Shape>(), "area:", false},
        {std::make_shared<Plain>(), "area", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.object->respondsToSelector(c.selector), c.responds)
            << c.object->className() << " " << c.selector;

    auto ring = std::make_shared<Ring>();
    ring->perform("setName:", {"o"});
    EXPECT_EQ(ring->name_, "circle o");
    ring->perform("setWidth:", {3});
    fnd::CallResult area = ring->perform("area");
    ASSERT_TRUE(area.ok());
    EXPECT_EQ(std::any_cast<double>(area.value), 9.0);

    EXPECT_EQ(circle.ownSelectors(), (std::vector<std::string>{"setCaption:", "setCentre:", "setInfo:",
                                                               "setName:", "setOwner:", "setPartner:"}));
}

TEST(ClassRegistry, MethodOfAnotherClassRefusesTheReceiver) {
    auto shape = std::make_shared<Shape>();
    const fnd::Method* centre = Circle::staticClassInfo().method("setCentre:");
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->invoke(*shape, {fnd::Point{1, 1}}).status, fnd::CallStatus::WrongReceiver);
}

TEST(ClassRegistry, ClassesRegisteredByNameResolveTheirSuperclassWhenItArrives) {
    fnd::ClassRegistry registry;
    fnd::ClassInfo& button = registry.registerClass("UIButton", "UIControl");
    EXPECT_EQ(button.superclass(), nullptr);
    EXPECT_FALSE(button.isSubclassOf("UIView"));
    registry.registerClass("UIControl", "UIView");
    registry.registerClass("UIView", "NSObject");
    registry.registerClass("NSObject");
    EXPECT_TRUE(button.isSubclassOf("UIView"));
    EXPECT_TRUE(button.isSubclassOf("NSObject"));
    EXPECT_TRUE(button.isSubclassOf(*registry.classNamed("UIControl")));
    EXPECT_FALSE(registry.classNamed("UIView")->isSubclassOf("UIButton"));
    EXPECT_EQ(&registry.registerClass("UIButton", "UIControl"), &button) << "the same registration again";
    EXPECT_EQ(registry.classNames(),
              (std::vector<std::string>{"NSObject", "UIButton", "UIControl", "UIView"}));
    EXPECT_EQ(fnd::ClassRegistry::shared().classNamed("UIButton"), nullptr) << "registries are separate";
}

TEST(ClassRegistry, RegistrationMistakesAreAssertions) {
    fnd::ClassRegistry registry;
    registry.registerClass("A", "B");
    registry.registerClass("B", "C");
    fnd::ClassInfo& shape = registry.registerClass("Shape");
    fnd::ClassBuilder<Shape> builder(shape);
    builder.setter("setWidth:", &Shape::setWidth);

    struct Case {
        const char* what;
        std::function<void()> mistake;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"another superclass", [&] { registry.registerClass("A", "D"); },
         "class A registered again under another superclass"},
        {"a cycle", [&] { registry.registerClass("C", "A"); }, "class C would be its own ancestor"},
        {"its own superclass", [&] { registry.registerClass("E", "E"); },
         "class E would be its own ancestor"},
        {"a selector that takes no argument", [&] { builder.setter("setName", &Shape::setName); },
         "selector setName of Shape takes 0 arguments, its method 1"},
        {"a selector with too many arguments",
         [&] { builder.setter("setTint:level:extra:", &Shape::setTint); },
         "selector setTint:level:extra: of Shape takes 3 arguments, its method 2"},
        {"the same selector twice", [&] { builder.setter("setWidth:", &Shape::setWidth); },
         "selector setWidth: registered twice on Shape"},
    };
    for (const Case& c : cases) {
        try {
            c.mistake();
            ADD_FAILURE() << c.what << ": no assertion";
        } catch (const fnd::AssertionFailure& failure) {
            EXPECT_STREQ(failure.what(), c.message) << c.what;
        }
    }
    EXPECT_EQ(registry.classNamed("C"), nullptr);
    EXPECT_EQ(shape.ownSelectors(), std::vector<std::string>{"setWidth:"});
}

TEST(ClassRegistry, ConcurrentRegistrationAndLookup) {
    fnd::ClassRegistry registry;
    registry.registerClass("Root");
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&registry, t] {
            for (int i = 0; i < 200; ++i) {
                std::string name = "C" + std::to_string(t) + "_" + std::to_string(i);
                std::string parent = i ? "C" + std::to_string(t) + "_" + std::to_string(i - 1) : "Root";
                fnd::ClassBuilder<Shape>(registry.registerClass(name, parent))
                    .setter("setWidth:", &Shape::setWidth);
                const fnd::ClassInfo* info = registry.classNamed(name);
                if (!info || !info->isSubclassOf("Root") || !info->instancesRespondToSelector("setWidth:")) {
                    ADD_FAILURE() << name;
                    return;
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(registry.classNames().size(), 601u);
}
