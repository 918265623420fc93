#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Transform3D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gfx;

namespace {

void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x(), x, 1e-9);
    EXPECT_NEAR(r.y(), y, 1e-9);
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.height(), h, 1e-9);
}

void expectPoint(Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

} // namespace

TEST(Geometry, RectArithmetic) {
    Rect r(10, 20, 100, 50);
    expectRect(inset(r, 5, 10), 15, 30, 90, 30);
    EXPECT_TRUE(isNull(inset(r, 60, 0))) << "over-inset collapses to the null rect";
    expectRect(inset(r, EdgeInsets{1, 2, 3, 4}), 12, 21, 94, 46);
    expectRect(offset(r, -10, 5), 0, 25, 100, 50);
    expectRect(unionRect(r, Rect(0, 0, 5, 5)), 0, 0, 110, 70);
    expectRect(unionRect(nullRect(), r), 10, 20, 100, 50);
    expectRect(intersection(r, Rect(50, 0, 100, 30)), 50, 20, 60, 10);
    EXPECT_TRUE(isNull(intersection(r, Rect(0, 0, 5, 5))));
    EXPECT_FALSE(intersects(r, Rect(110, 20, 5, 5))) << "touching edges do not intersect";
    EXPECT_TRUE(containsRect(r, Rect(10, 20, 100, 50)));
    expectRect(integral(Rect(0.5, 1.4, 2.2, 3.7)), 0, 1, 3, 5);
    expectRect(standardize(Rect(10, 10, -4, -6)), 6, 4, 4, 6);
}

TEST(Geometry, DivideSlicesFromEachEdge) {
    struct Case {
        RectEdge edge;
        double amount;
        Rect slice, rest;
    } cases[] = {
        {RectEdge::MinX, 30, Rect(0, 0, 30, 50), Rect(30, 0, 70, 50)},
        {RectEdge::MaxX, 30, Rect(70, 0, 30, 50), Rect(0, 0, 70, 50)},
        {RectEdge::MinY, 10, Rect(0, 0, 100, 10), Rect(0, 10, 100, 40)},
        {RectEdge::MaxY, 10, Rect(0, 40, 100, 10), Rect(0, 0, 100, 40)},
        {RectEdge::MinX, 500, Rect(0, 0, 100, 50), Rect(100, 0, 0, 50)},
    };
    for (const Case& c : cases) {
        auto [slice, rest] = divide(Rect(0, 0, 100, 50), c.amount, c.edge);
        EXPECT_EQ(slice, c.slice);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(Geometry, AffineTransformOrderAndInverse) {
    // translated() puts the step first: scale after translating moves the point further.
    AffineTransform t = AffineTransform::makeScale(2, 3).translated(10, 0);
    expectPoint(t.apply(Point{1, 1}), 22, 3);
    // concat applies this first, then the argument.
    AffineTransform c = AffineTransform::makeTranslation(10, 0).concat(AffineTransform::makeScale(2, 3));
    expectPoint(c.apply(Point{1, 1}), 22, 3);
    AffineTransform r = AffineTransform::makeRotation(M_PI / 2);
    expectPoint(r.apply(Point{1, 0}), 0, 1);
    AffineTransform m = AffineTransform::makeRotation(0.3).scaled(2, -1).translated(5, 7);
    expectPoint(m.concat(m.inverted()).apply(Point{3, 4}), 3, 4);
    AffineTransform singular = AffineTransform::makeScale(0, 1);
    EXPECT_EQ(singular.inverted(), singular);
    expectRect(AffineTransform::makeRotation(M_PI / 2).apply(Rect(0, 0, 10, 20)), -20, 0, 20, 10);
    Size s = AffineTransform::makeScale(2, 2).translated(100, 100).apply(Size{3, 4});
    EXPECT_DOUBLE_EQ(s.width, 6);
    EXPECT_DOUBLE_EQ(s.height, 8);
}

TEST(Geometry, Transform3DPerspectiveAndRotation) {
    Transform3D persp;
    persp.m34 = -0.001;
    // A point pushed away (negative z) shrinks towards the origin.
    Point3 far = persp.apply(Point3{100, 50, -1000});
    EXPECT_NEAR(far.x, 50, 1e-9);
    EXPECT_NEAR(far.y, 25, 1e-9);
    // A quarter turn about y takes +x to −z.
    Point3 p = Transform3D::makeRotation(M_PI / 2, 0, 1, 0).apply(Point3{1, 0, 0});
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.z, -1, 1e-9);
    // About z it agrees with the 2-D rotation.
    Transform3D z = Transform3D::makeRotation(0.7, 0, 0, 1);
    EXPECT_TRUE(z.isAffine());
    AffineTransform a = z.affine();
    AffineTransform b = AffineTransform::makeRotation(0.7);
    EXPECT_NEAR(a.a, b.a, 1e-12);
    EXPECT_NEAR(a.b, b.b, 1e-12);
    // Order: translated puts the step first.
    Transform3D ts = Transform3D::makeScale(2, 2, 1).translated(5, 0, 0);
    EXPECT_NEAR(ts.apply(Point3{1, 1, 0}).x, 12, 1e-9);
    Transform3D m = persp.rotated(0.4, 0, 1, 0).translated(3, 4, 5);
    Transform3D id = m.concat(m.inverted());
    for (double v : {id.m11, id.m22, id.m33, id.m44})
        EXPECT_NEAR(v, 1, 1e-9);
    EXPECT_NEAR(id.m34, 0, 1e-9);
    EXPECT_NEAR(id.m41, 0, 1e-9);
    EXPECT_FALSE(persp.isAffine());
    EXPECT_TRUE(Transform3D::makeRotation(1, 0, 0, 0).isIdentity()) << "a zero axis does nothing";
}
