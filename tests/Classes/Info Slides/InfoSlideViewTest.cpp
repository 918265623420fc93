#include "Classes/Info Slides/InfoSlidePageView.h"
#include "Classes/Info Slides/InfoSlideView.h"
#include "External/libraries/HXUI/HXPageControl.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/WebView.h"
#include "support/Finger.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "support/ThemeFixtures.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gfx::Rect;

struct Recorder : InfoSlideViewDelegate {
    void infoSlideChangedPage(int page) override { pages.push_back(page); }
    void infoSlideClosed() override { ++closed; }
    std::vector<int> pages;
    int closed = 0;
};

class InfoSlideViewTest : public testsupport::InterfaceTest {
protected:
    InfoSlideViewTest() {
        gfx::Image::resetForTesting();
        for (const char* name : {"one", "two", "a", "b", "c"})
            testsupport::writePicture(dir_.path() / (std::string(name) + ".png"), 60, 40);
        gfx::Image::setResourceResolver([dir = dir_.path()](const std::string& name, const std::string& type) {
            auto path = dir / (name + "." + type);
            return std::filesystem::exists(path) ? std::optional<std::string>(path.string()) : std::nullopt;
        });
        window_ = makeWindow();
        previousLevel_ = fnd::logLevel();
        fnd::setLogLevel(fnd::LogLevel::Warning);
        previousSink_ = fnd::setLogSink([this](fnd::LogLevel, std::string_view, std::string_view message) {
            logged_.emplace_back(message);
        });
    }
    ~InfoSlideViewTest() override {
        fnd::setLogSink(previousSink_);
        fnd::setLogLevel(previousLevel_);
        gfx::Image::resetForTesting();
    }

    std::shared_ptr<fnd::Bundle> bundle() { return fnd::Bundle::bundleWithPath(dir_.path().string()); }

    std::shared_ptr<InfoSlideView> chooser(int pages) {
        auto view = std::make_shared<InfoSlideView>(Rect(0, 0, 320, 480));
        view->setDelegate(recorder_);
        view->setAccessoryContainerViewHeightPercent(0.25f);
        for (int i = 0; i < pages; ++i) {
            auto accessory = std::make_shared<ui::View>(Rect(0, 0, 120, 40));
            view->addPage(InfoSlidePageView::pageWithImage(testsupport::solidImage({60, 40}, gfx::Color::black()),
                                                           "Choice " + std::to_string(i), "Header", i, false),
                          accessory);
        }
        window_->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }

    // Every label and accessory at the alpha its distance from the scroll position gives.
    static void expectFaded(const InfoSlideView& view) {
        const double f = view.currentPageFloat();
        for (std::size_t i = 0; i < view.pageLabels().size(); ++i) {
            const double d = std::abs(f - double(i));
            EXPECT_NEAR(view.pageLabels()[i]->alpha(), std::clamp(1 - 2 * d, 0.0, 1.0), 1e-6) << i << " at " << f;
            EXPECT_NEAR(view.pageHeaderLabels()[i]->alpha(), std::clamp(1 - 2 * d, 0.0, 1.0), 1e-6);
            EXPECT_NEAR(view.pageAccessoryViews()[i]->alpha(), std::clamp(1 - 4 * d, 0.0, 1.0), 1e-6);
        }
    }

    testsupport::TempDir dir_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
    std::vector<std::string> logged_;
    fnd::LogSink previousSink_;
    fnd::LogLevel previousLevel_ = fnd::LogLevel::Off;
};

TEST_F(InfoSlideViewTest, ASlideFileGivesItsThreeKindsOfSlides) {
    fnd::Array slides{
        fnd::Value(fnd::Dictionary{{"image", fnd::Value("one")}, {"text", fnd::Value("First\\nslide")},
                                   {"header", fnd::Value("Welcome")}}),
        fnd::Value(fnd::Dictionary{{"text", fnd::Value("no picture at all")}}),
        fnd::Value(fnd::Dictionary{{"images", fnd::Value(fnd::Array{fnd::Value("a"), fnd::Value("b"), fnd::Value("c")})}}),
        fnd::Value(fnd::Dictionary{{"images", fnd::Value(fnd::Array{fnd::Value("a"), fnd::Value("b")})},
                                   {"animationTransitionFade", fnd::Value(true)},
                                   {"animationFrameTime", fnd::Value(1.5)}}),
        fnd::Value(fnd::Dictionary{{"url", fnd::Value("http://127.0.0.1:1/page.html")}, {"image", fnd::Value("two")}}),
    };
    testsupport::writePlist(dir_.path() / "test-slides.plist",
                            {{"slides", fnd::Value(slides)}, {"applyImageGloss", fnd::Value(true)}});
    auto view = std::make_shared<InfoSlideView>(Rect(0, 0, 320, 480));
    view->setImageAlignment(1);
    view->loadFromPlist("test-slides", *bundle());
    EXPECT_EQ(view->plistFile(), "test-slides");
    ASSERT_EQ(view->pages().size(), 4u) << "the slide without url, image or images is skipped";

    auto first = std::dynamic_pointer_cast<InfoSlidePageView>(view->pages()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->imageFilename(), "one");
    EXPECT_EQ(first->text(), "First\nslide");
    EXPECT_EQ(first->headerText(), "Welcome");
    EXPECT_EQ(first->imageAlignment(), 1);
    EXPECT_EQ(first->imageView()->layer()->cornerRadius(), 10) << "the file asks for gloss";

    auto plain = std::dynamic_pointer_cast<InfoSlidePageView>(view->pages()[1]);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->imageFilenames().size(), 3u);
    EXPECT_FLOAT_EQ(plain->animationFrameTime(), 0.5f);
    EXPECT_FALSE(plain->animationFade());
    auto fading = std::dynamic_pointer_cast<InfoSlidePageView>(view->pages()[2]);
    EXPECT_FLOAT_EQ(fading->animationFrameTime(), 1.5f);
    EXPECT_TRUE(fading->animationFade());

    EXPECT_TRUE(std::dynamic_pointer_cast<ui::WebView>(view->pages()[3])) << "url comes first";
    EXPECT_EQ(view->pageLabels()[3]->text(), "");

    // Only the page in view turns its frames.
    view->scrollToIndex(1, false);
    window_->addSubview(view);
    view->layoutIfNeeded();
    fnd::DispatchQueue::global()->drain();
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_TRUE(plain->isAnimating());
    EXPECT_FALSE(fading->isAnimating());
    view->scrollToIndex(2, false);
    EXPECT_FALSE(plain->isAnimating());
    EXPECT_TRUE(fading->isAnimating());
}

TEST_F(InfoSlideViewTest, ABrokenSlideFileGivesNoSlidesAndALogLine) {
    testsupport::writePlist(dir_.path() / "no-slides.plist", {{"pages", fnd::Value(fnd::Array{})}});
    std::ofstream(dir_.path() / "garbage.plist") << "this is not a property list";
    for (const char* name : {"missing", "garbage", "no-slides"}) {
        SCOPED_TRACE(name);
        logged_.clear();
        auto view = std::make_shared<InfoSlideView>(Rect(0, 0, 320, 480));
        view->loadFromPlist(name, *bundle());
        EXPECT_TRUE(view->pages().empty());
        EXPECT_EQ(logged_.size(), 1u);
        view->layoutIfNeeded();
    }
}

TEST_F(InfoSlideViewTest, SwipingCrossFadesTextsAndAccessoriesAndReportsEachPageOnce) {
    auto view = chooser(10);
    EXPECT_EQ(view->accessoryContainerView()->frame(), Rect(0, 360, 320, 120));
    EXPECT_EQ(view->pageAccessoryViews()[0]->frame(), Rect(100, 40, 120, 40)) << "centred in the band";
    EXPECT_EQ(view->pages()[3]->frame(), Rect(960, 0, 320, 335)) << "25 points left for the page dots";
    EXPECT_EQ(view->scrollView()->contentSize(), gfx::Size(3200, 360));
    expectFaded(*view);

    // Exactly half and a quarter of the way.
    view->scrollView()->setContentOffset({160, 0});
    EXPECT_EQ(view->pageLabels()[0]->alpha(), 0);
    EXPECT_EQ(view->pageLabels()[1]->alpha(), 0);
    EXPECT_EQ(view->pageAccessoryViews()[0]->alpha(), 0);
    view->scrollView()->setContentOffset({80, 0});
    EXPECT_DOUBLE_EQ(view->pageLabels()[0]->alpha(), 0.5);
    EXPECT_EQ(view->pageAccessoryViews()[0]->alpha(), 0);
    view->scrollView()->setContentOffset({40, 0});
    EXPECT_DOUBLE_EQ(view->pageAccessoryViews()[0]->alpha(), 0.5);
    EXPECT_TRUE(view->pageAccessoryViews()[0]->layer()->shouldRasterize()) << "while part faded";
    view->scrollView()->setContentOffset({0, 0});
    EXPECT_FALSE(view->pageAccessoryViews()[0]->layer()->shouldRasterize());
    recorder_->pages.clear();

    testsupport::Finger finger(window_);
    for (int page = 1; page < 10; ++page) {
        finger.down({280, 200});
        for (int x = 260; x >= 40; x -= 20) {
            clock.advance(0.016);
            finger.move({double(x), 200});
            expectFaded(*view);
        }
        finger.up();
        clock.advance(1);
        expectFaded(*view);
        EXPECT_EQ(view->currentPage(), page);
    }
    std::vector<int> expected;
    for (int page = 1; page < 10; ++page) expected.push_back(page);
    EXPECT_EQ(recorder_->pages, expected) << "once per change";

    // A new layout (a turn of the device) keeps the page in view.
    view->setFrame(Rect(0, 0, 480, 320));
    view->layoutIfNeeded();
    EXPECT_EQ(view->currentPage(), 9);
    EXPECT_DOUBLE_EQ(view->scrollView()->contentOffset().x, 9 * 480);
}

TEST_F(InfoSlideViewTest, ThePageDotsCountTheSlidesAndFollowTheScroll) {
    auto single = chooser(1);
    EXPECT_TRUE(single->pageControl()->isHidden()) << "one slide shows no dots";
    single->removeFromSuperview();

    auto view = chooser(5);
    auto dots = view->pageControl();
    EXPECT_EQ(dots->numberOfPages(), 5);
    EXPECT_FALSE(dots->isHidden());
    // 5 dots span 67 points, centred under the pages, in the 36 points above the accessory band.
    EXPECT_EQ(dots->frame(), Rect(122, 324, 76, 36));

    // Dot i's centre lies at x 8 + 15 i, y 18 of the control; only the current one is dark.
    auto expectDot = [&](int current) {
        EXPECT_EQ(dots->currentPage(), current);
        auto shot = testsupport::picture(*dots);
        for (int i = 0; i < 5; ++i) {
            const auto p = testsupport::pixelAt(*shot, 8 + 15 * i, 18);
            EXPECT_EQ(p.a, 255) << "dot " << i;
            EXPECT_EQ(p.r < 60, i == current) << "dot " << i << " with page " << current;
        }
    };
    expectDot(0);
    struct Step {
        double pages;
        int current;
    };
    for (Step s : {Step{0.49, 0}, Step{0.5, 1}, Step{2, 2}, Step{3.6, 4}, Step{1, 1}}) {
        SCOPED_TRACE(s.pages);
        view->scrollView()->setContentOffset({s.pages * 320, 0});
        expectDot(s.current);
    }

    testsupport::Finger finger(window_);
    finger.down({280, 200});
    for (int x = 260; x >= 40; x -= 20) {
        clock.advance(0.016);
        finger.move({double(x), 200});
    }
    finger.up();
    clock.advance(1);
    EXPECT_EQ(view->currentPage(), 2);
    expectDot(2);

    // The slides do not listen to their dots: a tap on the row changes neither.
    const gfx::Point rightEdge(dots->frame().midX() + 37.5, dots->frame().midY());
    finger.tap(rightEdge);
    clock.advance(1);
    EXPECT_EQ(dots->currentPage(), 2);
    EXPECT_EQ(view->currentPage(), 2);
    // With a listener, the row's exact right edge is one past the last dot: the last page.
    struct Listener : HXPageControlDelegate {
        void pageControlPageDidChange(HXPageControl& control) override { pages.push_back(control.currentPage()); }
        std::vector<int> pages;
    };
    auto listener = std::make_shared<Listener>();
    dots->setDelegate(listener);
    finger.tap(rightEdge);
    EXPECT_EQ(listener->pages, std::vector<int>{4});
    expectDot(4);
}

TEST_F(InfoSlideViewTest, FullScreenHelpOnAPhoneSizedHost) {
    auto host = std::make_shared<ui::View>(Rect(0, 0, 320, 480));
    window_->addSubview(host);
    std::weak_ptr<InfoSlideView> weak;
    {
        auto view = chooser(3);
        view->removeFromSuperview();
        weak = view;
        view->showFullscreenInView(host, std::string("Help"));
    }
    auto view = weak.lock();
    ASSERT_TRUE(view) << "it keeps itself alive";
    const gfx::EdgeInsets padding = view->contentPadding();
    EXPECT_DOUBLE_EQ(padding.top, 72);
    EXPECT_DOUBLE_EQ(padding.bottom, 72);
    EXPECT_DOUBLE_EQ(padding.left, 24);
    EXPECT_DOUBLE_EQ(padding.right, 24);
    EXPECT_DOUBLE_EQ(view->pageControlPadding().bottom, 67.2);
    ASSERT_TRUE(view->doneButton());
    EXPECT_EQ(view->doneButton()->frame(), Rect(110, 420, 100, 40));
    EXPECT_EQ(view->doneButton()->currentTitle(), "Done");
    ASSERT_TRUE(view->fullscreenTitleLabel());
    EXPECT_EQ(view->fullscreenTitleLabel()->text(), "Help");
    EXPECT_EQ(view->frame(), Rect(0, 0, 320, 480));
    EXPECT_EQ(view->pageLabels()[0]->textColor(), gfx::Color::whiteColor());
    auto container = view->fullscreenContainerView();
    EXPECT_EQ(container->superview(), host);
    EXPECT_EQ(container->alpha(), 1);
    clock.advance(0.4);

    view->doneButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(recorder_->closed, 0);
    clock.advance(0.4);
    EXPECT_EQ(recorder_->closed, 1);
    EXPECT_FALSE(container->superview());
    EXPECT_FALSE(view->fullscreenContainerView());
    container.reset();
    view.reset();
    EXPECT_FALSE(weak.lock()) << "its hold on itself is released";
}

TEST_F(InfoSlideViewTest, HelpIsPushedAsAScreenTitledHelp) {
    testsupport::writePlist(dir_.path() / "info-slide-test.plist",
                            {{"slides", fnd::Value(fnd::Array{fnd::Value(fnd::Dictionary{{"image", fnd::Value("one")}})})}});
    auto root = std::make_shared<ui::ViewController>();
    auto navigation = ui::NavigationController::withRootViewController(root);
    window_->setRootViewController(navigation);
    InfoSlideView::pushWithNavigationController(navigation, "info-slide-browser");
    clock.advance(1);
    auto top = navigation->topViewController();
    ASSERT_NE(top, root);
    EXPECT_EQ(top->title(), "Help");
    auto slides = std::dynamic_pointer_cast<InfoSlideView>(top->view());
    ASSERT_TRUE(slides);
    EXPECT_EQ(slides->backgroundColor(), gfx::Color::black());
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
}

} // namespace
