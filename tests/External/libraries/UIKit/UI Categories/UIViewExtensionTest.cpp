#include "External/libraries/UIKit/UI Categories/ScreenObserver.h"
#include "External/libraries/UIKit/UI Categories/UIColor+Extension.h"
#include "External/libraries/UIKit/UI Categories/UIView+Extension.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class MarkerView : public View {
    FND_OBJECT()
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
};

} // namespace

FND_DEFINE_CLASS(MarkerView, "TestMarkerView", ui::View, c) {
    c.factory();
}

using UIViewExtension = testsupport::InterfaceTest;

TEST_F(UIViewExtension, TreeSearchesFindByClassNameDepthFirst) {
    auto root = std::make_shared<View>();
    auto a = std::make_shared<View>();
    auto b = std::make_shared<MarkerView>();
    auto grandchild = std::make_shared<MarkerView>();
    a->addSubview(grandchild);
    addSubviewsFromArray(*root, {a, std::make_shared<gfx::Layer>(), b});
    ASSERT_EQ(root->subviews(), (std::vector<View::Ptr>{a, b})) << "elements that are not views are skipped";
    EXPECT_EQ(subviewOfClass(*root, "TestMarkerView"), grandchild)
        << "a's tree comes before the later sibling";
    EXPECT_EQ(subviewOfClass(*root, "UIWindow"), nullptr);
    EXPECT_EQ(subviewOfClass(*a, "TestMarkerView"), grandchild);
    EXPECT_EQ(findSuperviewOfClass(*grandchild, "UIView"), a);
    EXPECT_EQ(findSuperviewOfClass(*grandchild, "TestMarkerView"), nullptr);

    auto window = makeWindow();
    window->addSubview(root);
    EXPECT_EQ(findFirstResponder(*window), nullptr);
    ASSERT_TRUE(b->becomeFirstResponder());
    EXPECT_EQ(findFirstResponder(*window), b);
    EXPECT_EQ(findFirstResponder(*b), b);
    revealHierarchy(*window);
    applyStandardParallaxEffect(*window);
    removeSubviews(*root);
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_EQ(blueTextColor(), gfx::Color(51 / 255.0, 80 / 255.0, 134 / 255.0, 1));
}

TEST_F(UIViewExtension, ZeroDurationRunsAtOnceOnlyWhenAsked) {
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    std::vector<std::string> log;
    animateWithDuration(
        0,
        [&] {
            v->setAlpha(0.5);
            log.push_back("animations");
        },
        [&](bool finished) { log.push_back(finished ? "done" : "cut"); }, true);
    EXPECT_EQ(log, (std::vector<std::string>{"animations", "done"})) << "before returning";
    log.clear();
    animateWithDuration(
        0, [&] { log.push_back("animations"); }, [&](bool) { log.push_back("done"); }, false);
    EXPECT_EQ(log, (std::vector<std::string>{"animations"})) << "the platform's path completes later";
    clock.advance(0);
    EXPECT_EQ(log.back(), "done");
    log.clear();
    animateWithDuration(
        0.3, [&] { v->setAlpha(1); }, [&](bool) { log.push_back("done"); }, true);
    EXPECT_TRUE(v->layer()->animationForKey("opacity")) << "a positive duration always animates";
    clock.advance(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}

TEST_F(UIViewExtension, AsImageDrawsTheViewAtTheScreenScale) {
    auto v = std::make_shared<View>(Rect(50, 50, 20, 10));
    v->setBackgroundColor(gfx::Color(0, 1, 0));
    auto inner = std::make_shared<View>(Rect(10, 0, 10, 10));
    inner->setBackgroundColor(gfx::Color(0, 0, 1));
    v->addSubview(inner);
    auto picture = asImage(*v);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->scale(), 2);
    EXPECT_EQ(picture->pixelWidth(), 40);
    EXPECT_EQ(picture->bitmap()->pixel(5, 5), (gfx::Pixel{0, 255, 0, 255}));
    EXPECT_EQ(picture->bitmap()->pixel(35, 5), (gfx::Pixel{0, 0, 255, 255}));
    EXPECT_FALSE(asImage(View())) << "an empty view has no picture";
}

TEST_F(UIViewExtension, ScreenObserverSendsOneNotificationAfterABurst) {
    std::vector<std::string> heard;
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {ScreenDidConnectNotification, ScreenDidDisconnectNotification})
        center.addObserver(&heard, name, nullptr, [&](const fnd::Notification& n) {
            heard.push_back(n.name + (n.object ? " with a screen" : ""));
        });
    auto observer = std::make_shared<ScreenObserver>();
    observer->tvOutStateChanged();
    clock.advance(0.5);
    observer->tvOutStateChanged();
    clock.advance(0.75);
    EXPECT_TRUE(heard.empty());
    clock.advance(0.25);
    EXPECT_EQ(heard, (std::vector<std::string>{"UIScreenDidDisconnectNotification"})) << "one screen listed";
    auto tv = Screen::connectExternalScreen({});
    heard.clear();
    observer->tvOutStateChanged();
    clock.advance(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"UIScreenDidConnectNotification"}));
    Screen::connectExternalScreen({});
    heard.clear();
    observer->tvOutStateChanged();
    clock.advance(1);
    EXPECT_TRUE(heard.empty()) << "three screens: nothing";
    center.removeObserver(&heard);
}
