#include "External/libraries/HXUI/Widgets/TBActivityIndicatorView.h"
#include "External/libraries/HXUI/Widgets/TBAlternatingControl.h"
#include "External/libraries/HXUI/Widgets/TBBadgeView.h"
#include "External/libraries/HXUI/Widgets/TBBarButton.h"
#include "External/libraries/HXUI/Widgets/TBFontManager.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "External/libraries/HXUI/Widgets/TBSegmentedControl.h"
#include "External/libraries/HXUI/Widgets/TBStackView.h"
#include "Platform/Graphics/ResampledBitmaps.h"

#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class Events : public fnd::Object {
public:
    int changes = 0;
    void changed() { ++changes; }
};

class WidgetControlsTest : public testsupport::InterfaceTest {
protected:
    WidgetControlsTest() { TBFontManager::resetForTesting(std::vector<std::string>{}); }
    ~WidgetControlsTest() override { TBFontManager::resetForTesting(); }
};

std::vector<int> arrows(const TBSegmentedControl& control) {
    std::vector<int> a;
    for (const auto& s : control.items()) a.push_back(s->sortArrow());
    return a;
}

} // namespace

TEST_F(WidgetControlsTest, SegmentedControlPositionsAndBadInput) {
    auto three = TBSegmentedControl::withItems({std::string("Name"), std::string("Date"), std::string("Size")});
    ASSERT_TRUE(three);
    std::vector<int> positions;
    for (const auto& s : three->items()) positions.push_back(s->segmentPosition());
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
    auto two = TBSegmentedControl::withItems({std::string("A"), std::string("B")});
    EXPECT_EQ(two->items()[1]->segmentPosition(), 2);
    auto one = TBSegmentedControl::withItems({std::string("Only")});
    EXPECT_EQ(one->items()[0]->segmentPosition(), 0);
    const std::size_t before = one->items()[0]->subviews().size();
    one->setSeparatorImage(testsupport::solidImage({1, 20}, gfx::Color(1, 1, 1)));
    EXPECT_EQ(one->items()[0]->subviews().size(), before) << "no separator with a single segment";
    three->setSeparatorImage(testsupport::solidImage({1, 20}, gfx::Color(1, 1, 1)));
    EXPECT_EQ(three->items()[0]->subviews().size(), before + 1);
    EXPECT_EQ(three->items()[2]->subviews().size(), before) << "none after the last";

    EXPECT_FALSE(TBSegmentedControl::withItems({42, std::string("B")})) << "the first item is not text";
    EXPECT_FALSE(TBSegmentedControl::withItems({}));

    // Right after creation every segment shows a down arrow and only the first is selected.
    EXPECT_EQ(arrows(*three), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(three->items()[0]->selected());
    EXPECT_FALSE(three->items()[1]->selected());
    for (int index : {3, -1, 99}) {
        three->setSelectedSegmentIndex(1);
        three->setSelectedSegmentIndex(index);
        EXPECT_EQ(three->selectedSegmentIndex(), 0) << index;
    }
    EXPECT_EQ(arrows(*three), (std::vector<int>{0, 2, 2}));

    auto tagged = TBSegmentedControl::withItems({std::string("A"), std::string("B")}, std::vector<int>{7, 9});
    EXPECT_EQ(tagged->indexOfTag(9), 1);
    EXPECT_EQ(tagged->indexOfTag(5), 0);
    tagged->setSelectedSegmentIndex(1);
    EXPECT_EQ(tagged->selectedSegmentTag(), 9);
}

TEST_F(WidgetControlsTest, SegmentedControlTapsReverseTheArrowAndSendEvents) {
    auto window = makeWindow();
    auto control = TBSegmentedControl::withItems({std::string("Name"), std::string("Date"), std::string("Size")});
    control->setFrame(Rect(10, 100, control->bounds().width(), control->bounds().height()));
    window->addSubview(control);
    auto events = std::make_shared<Events>();
    control->addTarget(fnd::TargetAction(events, "changed", &Events::changed), ControlEventValueChanged);
    testsupport::Finger finger(window);
    auto tapSegment = [&](int i) {
        const Rect f = control->items()[std::size_t(i)]->frame();
        finger.tap({10 + f.midX(), 100 + f.midY()});
    };

    tapSegment(0);
    EXPECT_EQ(events->changes, 2) << "the order, then the selection";
    EXPECT_EQ(control->selectedSegmentSortOrder(), 1);
    EXPECT_EQ(arrows(*control), (std::vector<int>{1, 2, 2}));
    tapSegment(0);
    EXPECT_EQ(control->selectedSegmentSortOrder(), 0) << "twice: back to down";
    EXPECT_EQ(events->changes, 4);
    tapSegment(2);
    EXPECT_EQ(events->changes, 5) << "another segment: one event";
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    EXPECT_EQ(arrows(*control), (std::vector<int>{2, 2, 0})) << "the current arrow moves there";
    EXPECT_EQ(control->items()[0]->titleLabel()->alpha(), 0.5);
    EXPECT_EQ(control->items()[2]->titleLabel()->alpha(), 1);
}

TEST_F(WidgetControlsTest, SegmentedControlLayout) {
    auto control = TBSegmentedControl::withItems(
        {std::string("  Name "), std::string("Date"), std::string("Size"), std::string("Kind")});
    EXPECT_EQ(control->items()[0]->titleForState(ControlStateNormal), "Name") << "trimmed";
    control->setPreferredWidth(300);
    control->layoutSegments();
    for (const auto& s : control->items()) EXPECT_EQ(s->bounds().width(), 75);
    std::vector<double> xs;
    for (const auto& s : control->items()) xs.push_back(s->frame().minX());
    EXPECT_EQ(xs, (std::vector<double>{0, 74, 148, 222}));
    EXPECT_EQ(control->bounds().width(), 296);

    control->setAlwaysShowArrows(true);
    control->layoutSegments();
    EXPECT_EQ(control->items()[0]->titleForState(ControlStateNormal), "Name   ") << "three spaces, once";
    EXPECT_EQ(arrows(*control), (std::vector<int>{0, 0, 0, 0}));

    // Without a preferred width: the widest title plus 30 (style 0) plus 20 without arrows.
    auto natural = TBSegmentedControl::withItems({std::string("A"), std::string("Longest")});
    const double widest = gfx::measureText("Longest", *natural->items()[1]->titleLabel()->font()).width;
    EXPECT_EQ(natural->items()[0]->bounds().width(), widest + 50);
    natural->setSegmentedControlStyle(2);
    EXPECT_EQ(natural->items()[0]->bounds().width(), widest + 22);
}

TEST_F(WidgetControlsTest, AlternatingControlStepsAndWraps) {
    auto window = makeWindow();
    auto control = TBAlternatingControl::withItems({std::string("List"), std::string("Grid")});
    control->setFrame(Rect(20, 100, control->bounds().width(), control->bounds().height()));
    window->addSubview(control);
    auto events = std::make_shared<Events>();
    control->addTarget(fnd::TargetAction(events, "changed", &Events::changed), ControlEventValueChanged);
    testsupport::Finger finger(window);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        const Rect f = control->frame();
        finger.tap({f.midX(), f.midY()});
        seen.push_back(control->selectedIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(events->changes, 3);
    EXPECT_EQ(control->titleLabel()->text(), "Grid");
    for (int index : {5, -1}) {
        control->setSelectedIndex(0);
        control->setSelectedIndex(index);
        EXPECT_EQ(control->selectedIndex(), 1) << index;
    }
    const double textWidth = gfx::measureText("Grid", *control->titleLabel()->font()).width;
    EXPECT_EQ(control->frame().width(), std::round(textWidth + 40));
    control->setEnabled(false);
    EXPECT_EQ(control->titleLabel()->alpha(), 0.5);

    auto icons = TBAlternatingControl::withItems({testsupport::solidImage({10, 10}, gfx::Color(1, 0, 0)),
                                                  testsupport::solidImage({12, 12}, gfx::Color(0, 1, 0))});
    icons->setBackgroundHidden(true);
    icons->setSelectedIndex(1);
    EXPECT_EQ(icons->frame().size, (Size{25, 12})) << "at least the minimum width";
}

TEST_F(WidgetControlsTest, FramedImageFitsThePictureInItsFrame) {
    auto framed = std::make_shared<TBFramedImageView>();
    EXPECT_EQ(framed->frame(), Rect(0, 0, 0, 0));
    framed->setFrame(Rect(0, 0, 100, 100));
    framed->setFrameContentMode(1);
    framed->setContentInset({5, 5, 5, 5});
    framed->setFrameImage(testsupport::solidImage({20, 20}, gfx::Color(1, 1, 1)));
    framed->setImage(testsupport::solidImage({300, 200}, gfx::Color(1, 0, 0)));
    EXPECT_EQ(framed->frameImageView()->frame(), Rect(0, 15, 100, 70));
    EXPECT_EQ(framed->thumbImageView()->frame(), Rect(5, 20, 90, 60));
    EXPECT_FALSE(framed->thumbImageView()->clipsToBounds());

    auto tall = std::make_shared<TBFramedImageView>();
    tall->setFrame(Rect(0, 0, 100, 100));
    tall->setFrameContentMode(1);
    tall->setContentInset({4, 2, 4, 2});
    tall->setImage(testsupport::solidImage({50, 100}, gfx::Color(1, 0, 0)));
    EXPECT_EQ(tall->thumbImageView()->frame(), Rect(27, 4, 46, 92));
    tall->sizeToImage();
    EXPECT_EQ(tall->frame().size, (Size{54, 108}));

    auto filled = std::make_shared<TBFramedImageView>();
    filled->setFrame(Rect(0, 0, 80, 60));
    filled->setImage(testsupport::solidImage({10, 10}, gfx::Color(1, 0, 0)));
    filled->setContentRect(Rect());
    EXPECT_EQ(filled->thumbImageView()->frame(), Rect(0, 0, 80, 60)) << "a zero content rectangle: the whole view";
    filled->setContentRect(Rect(4, 4, 72, 40));
    EXPECT_EQ(filled->thumbImageView()->frame(), Rect(4, 4, 72, 40));
    EXPECT_TRUE(filled->thumbImageView()->clipsToBounds());
}

TEST_F(WidgetControlsTest, AFramedImagesDrawingPlacesEachPictureAsItsLayoutDoes) {
    // Taken from a view showing one picture, it tells where pictures of other shapes go, so a
    // picture loaded off the main thread is shrunk there to the size it is drawn at.
    auto framed = std::make_shared<TBFramedImageView>();
    framed->setFrame(Rect(0, 0, 100, 100));
    framed->setFrameContentMode(1);
    framed->setContentInset({5, 5, 5, 5});
    framed->setImage(testsupport::solidImage({300, 200}, gfx::Color(1, 0, 0)));
    const ImageDrawing drawing = framed->thumbnailDrawing();
    ASSERT_TRUE(drawing.boundsFor);
    for (Size picture : {Size{300, 200}, Size{100, 200}, Size{200, 200}, Size{40, 10}}) {
        SCOPED_TRACE(testing::Message() << picture.width << "x" << picture.height);
        auto image = testsupport::solidImage(picture, gfx::Color(0, 0, 1));
        framed->setImage(image);
        const Rect laid = framed->thumbImageView()->frame();
        EXPECT_EQ(drawing.boundsFor(picture), Rect(0, 0, laid.width(), laid.height()));
    }
    auto wide = testsupport::solidImage({300, 200}, gfx::Color(0, 1, 0));
    ASSERT_TRUE(drawing.prepare(*wide));
    auto copy = gfx::ResampledBitmaps::kept(*wide->bitmap());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width(), int(90 * drawing.screenScale));
    EXPECT_EQ(copy->height(), int(60 * drawing.screenScale));

    auto filled = std::make_shared<TBFramedImageView>(Rect(0, 0, 80, 60));
    EXPECT_FALSE(filled->thumbnailDrawing().boundsFor) << "mode 0: the content rectangle, whatever the picture";
}

TEST_F(WidgetControlsTest, AFramedImageMadeWithAFrameKeepsIt) {
    struct Case {
        const char* what;
        std::shared_ptr<TBFramedImageView> view;
        Rect frame;
    } cases[] = {
        {"no frame", std::make_shared<TBFramedImageView>(), Rect()},
        {"a frame", std::make_shared<TBFramedImageView>(Rect(20, 120, 80, 60)), Rect(20, 120, 80, 60)},
        {"a frame and a picture",
         std::make_shared<TBFramedImageView>(Rect(5, 6, 40, 30), testsupport::solidImage({8, 8}, gfx::Color(1, 0, 0))),
         Rect(5, 6, 40, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.view->frame(), c.frame);
        const Rect bounds(0, 0, c.frame.width(), c.frame.height());
        EXPECT_EQ(c.view->frameImageView()->frame(), bounds) << "the frame picture fills the view";
        EXPECT_EQ(c.view->contentRect(), bounds);
    }
}

TEST_F(WidgetControlsTest, BarButtonPlacesBadgeByWidth) {
    auto icon = testsupport::solidImage({24, 24}, gfx::Color(1, 1, 1));
    auto button = std::make_shared<TBBarButton>(TBBarButton::Pair{}, TBBarButton::Pair{icon, icon});
    button->setIconAlignment(1);
    button->setFrame(Rect(0, 0, 80, 50));
    button->setShowBadge(true);
    button->setBadgeNumber(3);
    EXPECT_EQ(button->badgeView()->frame().minX(), 2);
    EXPECT_EQ(button->iconView()->alpha(), 0) << "a narrow button trades its icon for the badge";
    EXPECT_EQ(button->popOverRect(), button->iconRect());

    button->setFrame(Rect(0, 0, 120, 50));
    button->layoutNow();
    const double badgeWidth = button->badgeView()->bounds().width();
    EXPECT_EQ(button->badgeView()->frame().maxX(), 120 - 30);
    EXPECT_EQ(button->badgeView()->frame().minX(), 120 - 30 - badgeWidth);
    EXPECT_EQ(button->iconView()->alpha(), 1);
    EXPECT_EQ(button->iconView()->frame(), Rect(120 - 24 - 14, 15, 24, 24)) << "right aligned";

    button->setSelected(true);
    EXPECT_FALSE(button->selectedView()->isHidden());
    EXPECT_EQ(button->titleLabelView()->textColor(), gfx::Color::whiteColor());
    EXPECT_EQ(button->sizeThatFits({200, 10}), (Size{200, 50}));
    EXPECT_FALSE(button->lightImageForStyle(1)) << "a side-bar button answers only for its style";
    EXPECT_TRUE(button->lightImageForStyle(0));

    auto plain = std::make_shared<TBBarButton>(TBBarButton::Pair{}, TBBarButton::Pair{});
    plain->setFrame(Rect(0, 0, 200, 50));
    plain->setTitle("Folders");
    plain->layoutNow();
    EXPECT_TRUE(plain->iconView()->isHidden());
    EXPECT_EQ(plain->popOverRect(), plain->titleLabelView()->frame()) << "no icon: the title";
    EXPECT_EQ(plain->titleLabelView()->frame(), Rect(64, 0, 136, 55));
}

TEST_F(WidgetControlsTest, BadgeSpinsExactlyWhileItCounts) {
    auto badge = std::make_shared<TBBadgeView>(0);
    EXPECT_FALSE(badge->image());
    EXPECT_TRUE(badge->label()->isHidden());
    EXPECT_FALSE(badge->spinner()->animating());
    badge->setValue(12);
    EXPECT_TRUE(badge->image());
    EXPECT_EQ(badge->label()->text(), "12");
    EXPECT_FALSE(badge->label()->isHidden());
    EXPECT_TRUE(badge->spinner()->animating());
    badge->setValue(0);
    EXPECT_FALSE(badge->image());
    EXPECT_FALSE(badge->spinner()->animating());
}

TEST_F(WidgetControlsTest, ActivityIndicatorTurnsOnceAndHidesWhenStopped) {
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto spinner = std::make_shared<TBActivityIndicatorView>();
    auto other = std::make_shared<View>(Rect(0, 0, 10, 10));
    parent->addSubview(spinner);
    parent->addSubview(other);
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_TRUE(spinner->image());
    spinner->startAnimating();
    spinner->startAnimating();
    EXPECT_EQ(spinner->layer()->animations().size(), 1u);
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(parent->subviews().back(), spinner) << "brought to the front";
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_FALSE(spinner->layer()->hasAnimations());
}

TEST_F(WidgetControlsTest, StackViewDrawsThePictureTilted) {
    auto stack = std::make_shared<TBStackView>(Rect(0, 0, 200, 150));
    ASSERT_TRUE(stack->backgroundImage());
    stack->setThumbnail(testsupport::solidImage({100, 100}, gfx::Color(1, 0, 0)));
    auto shot = testsupport::picture(*stack);
    // The stack picture is 400 pixels wide: the thumbnail's window is (11, 4.5) 89 by 42 points,
    // tilted; its middle is red, the stack's foot is not.
    EXPECT_GT(testsupport::pixelAt(*shot, 50, 25).r, 200);
    EXPECT_LT(testsupport::pixelAt(*shot, 50, 25).g, 60);
    EXPECT_GT(testsupport::pixelAt(*shot, 100, 130).g, 200);
}
