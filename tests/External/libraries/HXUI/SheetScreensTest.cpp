// The sheets, popovers and the scrubber drawn over a screen on both device frames, written under
// the build folder's theme-samples/ and checked by their pixels.

#include "External/libraries/HXUI/HXActionSheet/HXActionSheet.h"
#include "External/libraries/HXUI/HXActionSheet/HXActionSheetIcon.h"
#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubber.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverActionsViewController.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"
#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Label.h"
#include "support/MainLoopWaits.h"
#include "support/Pixels.h"
#include "support/Screenshots.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using gfx::Rect;
using gfx::Size;

std::filesystem::path samples() {
    auto f = testsupport::screenshotFolder("theme-samples");
    return f;
}

int sheetScreensDistance(gfx::Pixel p, int r, int g, int b) {
    return std::abs(p.r - r) + std::abs(p.g - g) + std::abs(p.b - b);
}

// A picture from the player's theme bundle, as the player's theme would give it.
gfx::Image::Ptr playerPicture(const std::string& name) {
    auto path = fnd::Bundle::mainBundle()->pathForResource(name + "@2x", "png", "default.player.theme.bundle");
    return path ? gfx::Image::fromFile(*path) : nullptr;
}

// A time-jump face: the jump written in white, as large as the player's buttons.
gfx::Image::Ptr jumpFace(const std::string& text) {
    auto context = gfx::Context::makeImage(Size{49, 43}, false, 2);
    context->setFillColor(gfx::Color::whiteColor());
    gfx::drawText(*context, text, Rect(0, 12, 49, 20), *gfx::Font::boldSystemFont(15), gfx::LineBreakMode::Clip,
                  gfx::TextAlignment::Center);
    return context->makeImage();
}

class Photos : public TBPhotoScrubberDataSource {
public:
    std::size_t numberOfPhotosInScrubber(TBPhotoScrubber&) override { return 60; }
    gfx::Image::Ptr photoScrubberImageForIndex(TBPhotoScrubber&, std::size_t i) override {
        auto context = gfx::Context::makeImage(Size{40, 30}, true, 1);
        context->setFillColor(gfx::Color::rgb(0.2 + 0.6 * double(i % 7) / 6, 0.35 + 0.4 * double(i % 5) / 4,
                                              0.8 - 0.5 * double(i % 3) / 2));
        context->fillRect(Rect(0, 0, 40, 30));
        context->setFillColor(gfx::Color::white(1, 0.35));
        context->fillRect(Rect(0, 18, 40, 12));
        return context->makeImage();
    }
};

class SheetScreensTest : public testsupport::InterfaceTest {
protected:
    SheetScreensTest() {
        HXAppearance::resetForTesting();
        HXPopoverController::setupDefaultTheme();
    }
    ~SheetScreensTest() override { HXAppearance::resetForTesting(); }

    // A list screen behind: the dark background with a few rows and a bar.
    std::shared_ptr<ui::Window> screen() {
        auto window = makeWindow();
        const double W = window->bounds().width(), H = window->bounds().height();
        auto back = std::make_shared<ui::View>(window->bounds());
        back->setBackgroundColor(gfx::Color::rgb8(0x0F, 0x12, 0x15));
        window->addSubview(back);
        auto bar = std::make_shared<ui::View>(Rect(0, 20, W, 44));
        bar->setBackgroundColor(gfx::Color::rgb8(0x17, 0x1B, 0x20));
        window->addSubview(bar);
        for (int i = 0; i < int((H - 64) / 52); ++i) {
            auto row = std::make_shared<ui::Label>(Rect(10, 74 + i * 52, W - 20, 46));
            row->setBackgroundColor(gfx::Color::rgb8(0x1B, 0x20, 0x26));
            row->setTextColor(gfx::Color::rgb8(0xE9, 0xEC, 0xEF));
            row->setFont(gfx::Font::boldSystemFont(17));
            row->setText("   Folder " + std::to_string(i + 1));
            row->layer()->setCornerRadius(10);
            row->setClipsToBounds(true);
            window->addSubview(row);
        }
        return window;
    }

    std::vector<HXActionSheetItem::Ptr> choices() {
        return {HXActionSheetItem::actionWithTitle("Move to Folder", [] {}),
                HXActionSheetItem::actionWithTitle("Copy to Album", [] {}),
                HXActionSheetItem::actionWithTitle("Delete 3 Photos", nullptr, 2, true, [] {}),
                HXActionSheetItem::actionWithCancel()};
    }

    void write(backend::Headless& headless, const std::string& name) {
        EXPECT_TRUE(headless.writePNG((samples() / ("sheets-" + name + ".png")).string()));
    }
};

TEST_F(SheetScreensTest, SheetsPopoversAndScrubberOnBothFrames) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        const std::string device = idiom == fnd::InterfaceIdiom::Pad ? "ipad" : "iphone";
        SCOPED_TRACE(device);
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(idiom));

        {   // The bottom panel with buttons.
            auto window = screen();
            auto sheet = HXActionSheet::make("Move, copy or delete the 3 selected photos?",
                                             std::shared_ptr<HXActionSheetDelegate>(), choices());
            sheet->showInView(window, 0, false);
            window->layoutIfNeeded();
            backend::Headless headless;
            auto shot = headless.screenshot();
            ASSERT_TRUE(shot);
            write(headless, device + "-panel");
            const auto& buttons = sheet->contentView()->layoutView()->buttons();
            const Rect first = buttons[0]->convertRectToView(buttons[0]->bounds(), nullptr);
            EXPECT_LT(sheetScreensDistance(testsupport::pixelAt(*shot, first.minX() + 8, first.midY()), 0xF3, 0xF5, 0xF7), 12)
                << "a light face for the plain choice";
            const Rect del = buttons[2]->convertRectToView(buttons[2]->bounds(), nullptr);
            EXPECT_LT(sheetScreensDistance(testsupport::pixelAt(*shot, del.minX() + 8, del.midY()), 0xD9, 0x3B, 0x41), 12)
                << "the destructive colour";
            EXPECT_LT(testsupport::pixelAt(*shot, 4, 40).r, 0x17) << "the screen behind is dimmed";
            sheet->dismissWithClickedButtonIndex(3, false);
        }
        {   // The icon sheet.
            auto window = screen();
            std::vector<HXActionSheetItem::Ptr> icons;
            for (auto [title, picture] : std::vector<std::pair<const char*, const char*>>{
                     {"Documents", "activity-icon-documents.png"}, {"Grid", "activity-icon-grid.png"},
                     {"List", "activity-icon-list.png"}, {"Passcode", "activity-icon-key.png"},
                     {"Favourite", "activity-icon-thumb-up.png"}, {"Delete", "activity-icon-delete.png"}})
                icons.push_back(HXActionSheetItem::actionWithTitle(title, gfx::Image::named(picture), [] {}));
            icons.push_back(HXActionSheetItem::actionWithCancel());
            auto sheet = HXActionSheet::make("Open with", std::shared_ptr<HXActionSheetDelegate>(), icons);
            sheet->setLayoutStyle(1);
            sheet->showInView(window, 0, false);
            window->layoutIfNeeded();
            backend::Headless headless;
            auto shot = headless.screenshot();
            write(headless, device + "-icons");
            auto icon = std::static_pointer_cast<HXActionSheetIcon>(sheet->contentView()->layoutView()->buttons()[0]);
            ASSERT_NE(icon->iconImageView()->image(), nullptr);
            const Rect cancel = sheet->contentView()->layoutView()->buttons().back()->convertRectToView(
                sheet->contentView()->layoutView()->buttons().back()->bounds(), nullptr);
            EXPECT_LT(sheetScreensDistance(testsupport::pixelAt(*shot, cancel.minX() + 8, cancel.midY()), 0x23, 0x29, 0x30), 12);
            sheet->dismissWithClickedButtonIndex(6, false);
        }
        {   // A sheet in a popover with navigation content.
            auto window = screen();
            auto root = std::make_shared<ui::ViewController>();
            root->setTitle("Folders");
            auto nav = ui::NavigationController::withRootViewController(root);
            auto sheet = HXActionSheet::make("Share to", std::shared_ptr<HXActionSheetDelegate>(), choices());
            sheet->showFromRect(Rect(window->bounds().width() - 60, 20, 44, 44), window, true, nav);
            clock.advance(1);
            window->layoutIfNeeded();
            backend::Headless headless;
            auto shot = headless.screenshot();
            write(headless, device + "-popover-navigation");
            auto bubble = sheet->currentPopover()->view();
            const Rect content = bubble->convertRectToView(bubble->contentRect(), nullptr);
            EXPECT_LT(sheetScreensDistance(testsupport::pixelAt(*shot, content.minX() - 4, content.midY()), 0x23, 0x29, 0x30), 12)
                << "the bubble's fill around the content";
            sheet->dismissAnimated(false);
        }
        {   // The player's time-jump popover.
            auto window = screen();
            auto menu = std::make_shared<PopoverActionsViewController>();
            menu->setAlignment(1);
            menu->setButtonImage(nullptr);
            menu->setButtonWidth(49);
            menu->setButtonHeight(43);
            menu->setButtonPaddingX(10);
            menu->setButtonPaddingY(0);
            menu->setSeperatorImage(playerPicture("player-popover-seperator"));
            std::vector<PopoverAction::Ptr> actions;
            for (const char* t : {"-60", "-30", "+30", "+60"})
                actions.push_back(PopoverAction::actionWithImage(jumpFace(t), fnd::TargetAction(), {}, false));
            menu->setActions(actions);
            auto nav = ui::NavigationController::withRootViewController(menu);
            nav->setNavigationBarHidden(true);
            auto popover = PopoverController::make(nav);
            auto skin = popover->defaultContainerViewProperties();
            skin->contentCornerRadius = 0;
            skin->bgImage = playerPicture("player-popover-bg");
            skin->downArrowImage = playerPicture("player-popover-arrow-down");
            if (skin->bgImage) skin->bgImage = skin->bgImage->stretchable(25, 50);
            skin->leftBgMargin = 5, skin->rightBgMargin = 5, skin->topBgMargin = 0, skin->bottomBgMargin = 12;
            skin->topContentMargin = 0, skin->bottomContentMargin = 2;
            skin->leftContentMargin = 0, skin->rightContentMargin = 0;
            skin->leftBgCapSize = 25, skin->topBgCapSize = 50;
            popover->setContainerViewProperties(skin);
            const double W = window->bounds().width(), H = window->bounds().height();
            auto controls = std::make_shared<ui::View>(Rect(0, H - 44, W, 44));
            controls->setBackgroundColor(gfx::Color::rgb8(0x17, 0x1B, 0x20));
            window->addSubview(controls);
            popover->presentPopoverFromRect(Rect(W - 60, H - 40, 36, 36), window, ui::PopoverArrowDirectionDown, true);
            clock.advance(1);
            window->layoutIfNeeded();
            backend::Headless headless;
            auto shot = headless.screenshot();
            write(headless, device + "-time-jump");
            ASSERT_NE(popover->view(), nullptr);
            EXPECT_EQ(popover->popoverArrowDirection(), ui::PopoverArrowDirectionDown);
            const Rect content = popover->view()->convertRectToView(popover->view()->contentRect(), nullptr);
            EXPECT_EQ(content.size, (Size{276, 43}));
            EXPECT_LE(content.maxX(), W) << "slid inside the screen";
            EXPECT_NE(popover->view()->borderImageView()->image(), nullptr) << "the player's plate";
            popover->dismissPopoverAnimated(false);
        }
        {   // The scrubber over a dark toolbar at the foot of a photo.
            auto window = screen();
            const double W = window->bounds().width(), H = window->bounds().height();
            auto photos = std::make_shared<Photos>();
            auto scrubber = std::make_shared<TBPhotoScrubber>(Rect(0, H - 44, W, 44));
            scrubber->setMaxThumbCount(idiom == fnd::InterfaceIdiom::Pad ? 40 : 10);
            scrubber->setDataSource(photos);
            window->addSubview(scrubber);
            scrubber->reloadData("sample-60");
            scrubber->setSelectedPhotoIndex(21);
            testsupport::turnMainLoopUntil([&] {
                return scrubber->thumbsView()->backgroundThumbsView()->image() !=
                       scrubber->thumbsView()->emptyScrubberImage();
            });
            window->layoutIfNeeded();
            backend::Headless headless;
            auto shot = headless.screenshot();
            write(headless, device + "-scrubber");
            const Rect selected = scrubber->thumbsView()->convertRectToView(
                scrubber->thumbsView()->selectedThumbView()->frame(), nullptr);
            EXPECT_GT(testsupport::pixelAt(*shot, selected.minX() + 0.25, selected.midY()).r, 220) << "white border";
            EXPECT_LT(testsupport::pixelAt(*shot, 2, H - 22).r, 0x20) << "the dark plate at the ends";
        }
    }
}

} // namespace
