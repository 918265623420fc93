#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/TargetAction.h"

#include <gtest/gtest.h>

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
    double area() const { return width_ * width_; }

    std::string name_;
    double width_ = 0;
    Tint tint_ = Tint::Plain;
    int level_ = -1;
};

class Circle : public Shape {
    FND_OBJECT()
public:
    void setCentre(fnd::Point centre) { centre_ = centre; }
    void setFriend(std::shared_ptr<Shape> other) { friend_ = std::move(other); }

    fnd::Point centre_;
    std::shared_ptr<Shape> friend_;
};

// Registers nothing of its own: answers as a Circle.
class Ring : public Circle {};

} // namespace

FND_DEFINE_CLASS(Shape, "TestShape", fnd::Object, c) {
    c.factory();
    c.setter("setName:", &Shape::setName);
    c.setter("setWidth:", &Shape::setWidth);
    c.setter("setTint:level:", &Shape::setTint);
    c.method("area", &Shape::area);
}

FND_DEFINE_CLASS(Circle, "TestCircle", Shape, c) {
    c.factory();
    c.setter("setCentre:", &Circle::setCentre);
    c.setter("setFriend:", &Circle::setFriend);
    c.setter("setName:", [](Circle& self, const std::string& name) { self.setName("circle " + name); });
}

TEST(ClassRegistry, Smoke) {
    auto circle = std::make_shared<Circle>();
    EXPECT_TRUE(circle->isKindOfClass("TestShape"));
    EXPECT_TRUE(circle->isKindOfClass("NSObject"));
    EXPECT_FALSE(circle->isMemberOfClass("TestShape"));
    EXPECT_TRUE(circle->perform("setWidth:", {3}).ok());
    EXPECT_EQ(std::any_cast<double>(circle->perform("area").value), 9.0);
    EXPECT_TRUE(circle->perform("setName:", {std::string("o")}).ok());
    EXPECT_EQ(circle->name_, "circle o");
    EXPECT_EQ(circle->perform("setWidth:", {std::string("x")}).status, fnd::CallStatus::WrongArgumentType);
}
