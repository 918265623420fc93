// The slides, empty states and the break-open view drawn over a list on both device frames. The
// pictures go to theme-samples/ beside the test program; the tests check what a person would see
// first in each: the texts and pictures in place and the look's colours.
#include "Classes/Info Slides/EmptyMessageImageView.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Classes/Info Slides/InfoSlidePageView.h"
#include "Classes/Info Slides/InfoSlideView.h"
#include "Classes/Info Slides/LoadingMessageView.h"
#include "External/libraries/HXUI/HXBreakView/HXBreakViewController.h"
#include "External/libraries/HXUI/SpinnerView.h"

#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/ViewController.h"
#include "support/Pixels.h"
#include "support/UIKitFixture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using gfx::Rect;

std::filesystem::path samplesFolder() {
    auto folder = testsupport::screenshotFolder("theme-samples");
    return folder;
}

gfx::Color role(const char* name, ui::look::Family family = ui::look::Family::Light) {
    return ui::look::color(name, family);
}

class InfoSlideScreensTest : public testsupport::InterfaceTest {
protected:
    // Each device frame: the interface reset, a window with a list screen, handed to `check`.
    template <class F> void forEachFrame(F check) {
        for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
            const std::string device = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
            SCOPED_TRACE(device);
            testsupport::resetInterface();
            fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));
            auto window = makeWindow();
            auto screen = std::make_shared<ui::ViewController>();
            window->setRootViewController(screen);
            screen->view()->setFrame(window->bounds());
            list_ = buildList(screen->view());
            check(device, window, screen->view());
            window.reset();
        }
    }

    // A list of folders in the light family: bar, rows with separators.
    std::vector<std::shared_ptr<ui::View>> buildList(const ui::View::Ptr& root) {
        const double W = root->bounds().width();
        root->setBackgroundColor(role("BackgroundColor"));
        auto bar = std::make_shared<ui::View>(Rect(0, 0, W, 64));
        bar->setBackgroundColor(role("BarColor"));
        auto title = std::make_shared<ui::Label>(Rect(0, 20, W, 44));
        title->setText("Family");
        title->setFont(gfx::Font::boldSystemFont(17));
        title->setTextColor(gfx::Color::whiteColor());
        title->setBackgroundColor(gfx::Color::clear());
        title->setTextAlignment(ui::TextAlignment::Center);
        bar->addSubview(title);
        root->addSubview(bar);
        std::vector<std::shared_ptr<ui::View>> rows;
        const char* names[] = {"Holidays", "Birthdays", "Garden", "Receipts", "Scans", "Videos", "Trips", "Pets",
                               "School", "Work", "Recipes", "Art"};
        for (int i = 0; i < 12; ++i) {
            auto row = std::make_shared<ui::View>(Rect(0, 64 + i * 56, W, 56));
            row->setBackgroundColor(role("SurfaceColor"));
            auto icon = std::make_shared<ui::View>(Rect(15, 12, 32, 32));
            icon->setBackgroundColor(role("AccentColor"));
            icon->layer()->setCornerRadius(8);
            row->addSubview(icon);
            auto label = std::make_shared<ui::Label>(Rect(60, 8, W - 80, 24));
            label->setText(names[i]);
            label->setFont(gfx::Font::boldSystemFont(17));
            label->setTextColor(role("TextColor"));
            label->setBackgroundColor(gfx::Color::clear());
            row->addSubview(label);
            auto detail = std::make_shared<ui::Label>(Rect(60, 30, W - 80, 18));
            detail->setText(std::to_string(3 + i * 7) + " items");
            detail->setFont(gfx::Font::systemFont(12));
            detail->setTextColor(role("SecondaryTextColor"));
            detail->setBackgroundColor(gfx::Color::clear());
            row->addSubview(detail);
            auto line = std::make_shared<ui::View>(Rect(60, 55, W - 60, 1));
            line->setBackgroundColor(role("SeparatorColor"));
            row->addSubview(line);
            root->addSubview(row);
            rows.push_back(row);
        }
        return rows;
    }

    static void settle(const testsupport::ManualClock& clock) {
        for (int i = 0; i < 3; ++i) {
            fnd::DispatchQueue::global()->drain();
            fnd::RunLoop::main().runPending();
            clock.advance(0.5);
        }
    }

    std::shared_ptr<gfx::Image const> shoot(const std::string& name) {
        backend::Headless headless;
        auto shot = headless.screenshot();
        EXPECT_TRUE(headless.writePNG((folder_ / (name + ".png")).string()));
        return shot;
    }

    std::vector<std::shared_ptr<ui::View>> list_;
    const std::filesystem::path folder_ = samplesFolder();
};

TEST_F(InfoSlideScreensTest, FullScreenHelpAndThePhotoPasswordIntroduction) {
    forEachFrame([&](const std::string& device, const std::shared_ptr<ui::Window>& window, const ui::View::Ptr&) {
        for (const char* file : {"info-slide-browser", "photo-password-info-slide-intro"}) {
            SCOPED_TRACE(file);
            auto slides = std::make_shared<InfoSlideView>();
            slides->loadFromPlist(file);
            ASSERT_EQ(slides->pages().size(), 2u);
            slides->showFullscreen();
            settle(clock);
            if (std::string(file) != "info-slide-browser") {
                slides->scrollToIndex(1, true);
                settle(clock);
            }
            auto shot = shoot(std::string(file) + "-" + device);
            ASSERT_TRUE(shot);
            const double W = window->bounds().width();
            auto page = std::dynamic_pointer_cast<InfoSlidePageView>(slides->pages()[std::size_t(slides->currentPage())]);
            ASSERT_TRUE(page && page->imageView()->image()) << "the picture is shown";
            const Rect picture = page->imageContainerView()->convertRectToView(page->imageView()->frame(), nullptr);
            EXPECT_GT(picture.width(), W * 0.3);
            EXPECT_GE(picture.minY(), slides->pageLabels()[0]->frame().maxY()) << "below the texts";
            // The dimmed list behind: darker than the light rows it covers.
            const gfx::Pixel behind = testsupport::pixelAt(*shot, 4, window->bounds().height() * 0.5);
            EXPECT_LT(behind.r, 90);
            const Rect done = slides->doneButton()->convertRectToView(slides->doneButton()->bounds(), nullptr);
            EXPECT_LT(done.maxY(), window->bounds().height());
            slides->actionCloseFullscreen();
            clock.advance(0.5);
        }
    });
}

TEST_F(InfoSlideScreensTest, AChooserWithAccessoryButtons) {
    forEachFrame([&](const std::string& device, const std::shared_ptr<ui::Window>&, const ui::View::Ptr& root) {
        const Rect area(0, 64, root->bounds().width(), root->bounds().height() - 64);
        auto chooser = std::make_shared<InfoSlideView>(area);
        chooser->setBackgroundColor(role("BackgroundColor", ui::look::Family::Dark));
        chooser->setTextColor(role("SecondaryTextColor", ui::look::Family::Dark));
        chooser->setTextShadowColor(gfx::Color::clear());
        chooser->setHeaderTextColor(role("TextColor", ui::look::Family::Dark));
        chooser->setHeaderTextFont(gfx::Font::boldSystemFont(17));
        chooser->setTextFont(gfx::Font::systemFont(14));
        chooser->setAccessoryContainerViewHeightPercent(0.2f);
        chooser->setContentPadding({10, 20, 0, 20});
        const char* names[][3] = {{"slide-photo-password-choose", "Photo password", "Tap secret points on a picture."},
                                  {"slide-ftp-login", "PIN", "Four digits, typed on the keypad."},
                                  {"slide-streaming-play", "Calculator", "The vault hides behind a calculator."}};
        for (const auto& n : names) {
            auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
            button->setFrame(Rect(0, 0, 200, 44));
            button->setTitle(std::string("Use ") + n[1], ui::ControlStateNormal);
            button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
            button->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
            button->setBackgroundColor(role("AccentColor", ui::look::Family::Dark));
            button->layer()->setCornerRadius(ui::look::metric("CornerRadiusButton"));
            chooser->addPage(InfoSlidePageView::pageWithImage(gfx::Image::named(n[0]), n[2], n[1], std::string(n[1]), false),
                             button);
        }
        root->addSubview(chooser);
        chooser->layoutIfNeeded();
        chooser->scrollToIndex(1, false);
        settle(clock);
        auto shot = shoot("info-slide-chooser-" + device);
        ASSERT_TRUE(shot);
        const auto& button = chooser->pageAccessoryViews()[1];
        EXPECT_EQ(button->alpha(), 1);
        EXPECT_EQ(chooser->pageAccessoryViews()[0]->alpha(), 0);
        const Rect b = button->convertRectToView(button->bounds(), nullptr);
        const gfx::Pixel fill = testsupport::pixelAt(*shot, b.minX() + 8, b.midY());
        EXPECT_GT(fill.g - fill.r, 80) << "the accent";
    });
}

TEST_F(InfoSlideScreensTest, EmptyAndLoadingStatesOverAList) {
    forEachFrame([&](const std::string& device, const std::shared_ptr<ui::Window>&, const ui::View::Ptr& root) {
        for (auto& row : list_) row->removeFromSuperview();
        const Rect area(0, 64, root->bounds().width(), root->bounds().height() - 64);
        auto empty = EmptyMessageView::emptyMessageWithTitle(
            "No photos yet", "Add pictures from your library, the camera or a computer.", "empty-image-no-media.png",
            "info-slide-browser");
        empty->setFrame(area);
        empty->setSubTitleColor(role("SecondaryTextColor"));
        empty->setTitleColor(role("SecondaryTextColor"));
        empty->setImageColor(role("SecondaryTextColor"));
        root->addSubview(empty);
        clock.advance(0.1);
        auto shot = shoot("empty-state-" + device);
        ASSERT_TRUE(shot);
        const Rect help = empty->helpButton()->convertRectToView(empty->helpButton()->bounds(), nullptr);
        EXPECT_GT(help.minY(), empty->subtitleLabel()->convertRectToView(empty->subtitleLabel()->bounds(), nullptr).maxY());
        const Rect picture = empty->imageView()->convertRectToView(empty->imageView()->bounds(), nullptr);
        EXPECT_EQ(picture.size, gfx::Size(64, 64));
        EXPECT_GT(testsupport::countPixels(*shot, picture, [](gfx::Pixel p) { return p.r < 180; }), 100)
            << "the silhouette is drawn";
        empty->removeFromSuperview();

        auto loading = LoadingMessageView::loadingMessageWithTitle("Loading", "loading-spinner.png", std::nullopt);
        loading->setImagePosition(1);
        loading->setFrame(area);
        loading->setTitleColor(role("SecondaryTextColor"));
        loading->setImageColor(role("AccentColor"));
        root->addSubview(loading);
        clock.advance(0.3);
        shot = shoot("loading-state-" + device);
        ASSERT_TRUE(shot);
        EXPECT_TRUE(loading->spinnerView()->animating());
    });
}

TEST_F(InfoSlideScreensTest, ABreakOpenViewHalfOpenWithItsNotch) {
    forEachFrame([&](const std::string& device, const std::shared_ptr<ui::Window>&, const ui::View::Ptr& root) {
        const double W = root->bounds().width();
        auto panel = std::make_shared<ui::View>(Rect(0, 0, W, 120));
        auto field = std::make_shared<ui::View>(Rect(20, 34, W - 40, 40));
        field->setBackgroundColor(role("SurfaceColor", ui::look::Family::Dark));
        field->layer()->setCornerRadius(ui::look::metric("CornerRadiusButton"));
        auto text = std::make_shared<ui::Label>(Rect(12, 0, W - 64, 40));
        text->setText("Birthdays 2026");
        text->setTextColor(role("TextColor", ui::look::Family::Dark));
        text->setBackgroundColor(gfx::Color::clear());
        field->addSubview(text);
        panel->addSubview(field);
        auto row = list_[1];
        auto controller = HXBreakViewController::breakView();
        controller->setShowsNotch(true);
        controller->setShadowsEnabled(true);
        controller->setHighlightView(row);
        controller->setFilledNotchColor(role("SurfaceColor"));
        controller->setContentBackgroundColor(role("BackgroundColor", ui::look::Family::Dark));
        const double split = row->frame().maxY();
        controller->openFolder(panel, gfx::Point(36, split), root, nullptr, nullptr, nullptr, 2);
        clock.advance(0.2);
        auto shot = shoot("break-open-" + device);
        ASSERT_TRUE(shot);
        const gfx::Pixel gap = testsupport::pixelAt(*shot, W - 4, split + 20);
        EXPECT_LT(gap.r, 60) << "the dark gap shows under the split line";
        const gfx::Pixel lit = testsupport::pixelAt(*shot, W - 4, row->frame().midY());
        EXPECT_GT(lit.r, 200) << "the tapped row stays on the upper half";
        controller->close();
        clock.advance(0.5);
        EXPECT_EQ(row->superview(), root);
    });
}

} // namespace
