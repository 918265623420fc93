#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXStackBar.h"
#include "External/libraries/HXUI/HXStackBarLegend.h"
#include "External/libraries/HXUI/HXTableViewCell.h"
#include "External/libraries/HXUI/Widgets/TBFontManager.h"
#include "External/libraries/HXUI/Widgets/TBSegmentedControlProperties.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverActionsViewController.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/FontFileLoader.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/FontFileLabel.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/TableView.h"

#include "support/Pixels.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class FontsTest : public testsupport::InterfaceTest {
protected:
    ~FontsTest() override { TBFontManager::resetForTesting(); }
    void pad() {
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Pad));
        Screen::resetForTesting();
    }
};

class Rows : public TableViewDataSource {
public:
    explicit Rows(int n) : n(n) {}
    int n;
    int tableViewNumberOfRowsInSection(TableView&, int) override { return n; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) override {
        return std::make_shared<TableViewCell>();
    }
};

using CellTest = testsupport::InterfaceTest;
using StackBarTest = testsupport::InterfaceTest;

} // namespace

TEST_F(FontsTest, WithoutTheFamilyLabelsGetFileFontsOrSystemFonts) {
    TBFontManager::resetForTesting(std::vector<std::string>{"Liberation Sans"});
    auto fonts = TBFontManager::sharedInstance();
    EXPECT_FALSE(fonts->hasPlatformFonts());
    auto& loader = gfx::FontFileLoader::sharedLoader();
    auto plain = std::make_shared<Label>();
    auto fromFile = std::make_shared<FontFileLabel>();

    struct Case {
        void (TBFontManager::*apply)(Label&) const;
        const char* file;
        double fileSize;
        double systemSize;
        bool systemBold;
    };
    for (Case c : {Case{&TBFontManager::applyLargeFontForLabel, "MyriadPro-Regular.otf", 16, 16, false},
                   Case{&TBFontManager::applyMediumFontForLabel, "MyriadPro-Regular.otf", 14, 14, false},
                   Case{&TBFontManager::applySmallFontForLabel, "MyriadPro-Regular.otf", 12, 11, false},
                   Case{&TBFontManager::applyBoldLargeFontForLabel, "MyriadPro-Bold.otf", 16, 16, true},
                   Case{&TBFontManager::applyBoldMediumFontForLabel, "MyriadPro-Bold.otf", 14, 14, true},
                   Case{&TBFontManager::applyBoldSmallFontForLabel, "MyriadPro-Bold.otf", 12, 11, true},
                   Case{&TBFontManager::applySideBarFontForLabel, "MyriadPro-Bold.otf", 18, 17, false},
                   Case{&TBFontManager::applyTabBarFontForLabel, "MyriadPro-Bold.otf", 18, 11, false}}) {
        ((*fonts).*c.apply)(*fromFile);
        EXPECT_EQ(fromFile->font(), loader.fontWithFile(c.file, c.fileSize)) << c.file << " " << c.fileSize;
        ((*fonts).*c.apply)(*plain);
        EXPECT_EQ(plain->font()->pointSize(), c.systemSize);
        EXPECT_EQ(plain->font()->isBold(), c.systemBold) << c.systemSize;
    }
    // The file fonts are open faces: the commercial names appear nowhere in them.
    auto file = loader.fontWithFile("MyriadPro-Bold.otf", 14);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->familyName(), "Liberation Sans");
    EXPECT_TRUE(file->isBold());
    EXPECT_FALSE(loader.fontWithFile("Unknown.otf", 14));
    EXPECT_FALSE(loader.fontWithFile("MyriadPro-Bold.otf", 0));

    fonts->applyControlFontForLabel(*fromFile);
    EXPECT_EQ(fromFile->font()->pointSize(), 14);
    EXPECT_EQ(fromFile->font()->fontName(), gfx::Font::systemFont(14)->fontName()) << "no file case";

    auto button = std::make_shared<Button>();
    auto defaultFont = button->titleLabel()->font();
    fonts->applyControlFontForButton(*button);
    EXPECT_EQ(button->titleLabel()->font(), defaultFont);
    EXPECT_EQ(button->titleEdgeInsets().top, 5) << "system 6.1 lowers the title";

    TBSegmentedControlProperties props;
    props.fontName = "x";
    fonts->applyControlFontForSegmentedControlProperties(props);
    EXPECT_FALSE(props.fontName);
    EXPECT_EQ(props.fontSize, 14);
}

// The popover menus sit below the widget set and cannot name it: the font manager hands them its
// bold large face when it is in the program, as it is here.
TEST_F(FontsTest, PopoverMenuTitlesTakeTheManagersBoldLargeFace) {
    TBFontManager::resetForTesting(std::vector<std::string>{"Liberation Sans"});
    ASSERT_TRUE(PopoverActionsViewController::titleFontStyler());
    auto menu = std::make_shared<PopoverActionsViewController>();
    menu->setActions({PopoverAction::actionWithTitle("Move", fnd::TargetAction(), 0)});
    menu->view();
    ASSERT_EQ(menu->buttons().size(), 1u);
    const auto& button = menu->buttons()[0];
    std::shared_ptr<Label> title;
    for (auto& v : button->subviews())
        if (auto l = std::dynamic_pointer_cast<Label>(v); l && l != button->titleLabel()) title = l;
    ASSERT_NE(title, nullptr);
    auto expected = std::make_shared<Label>();
    TBFontManager::sharedInstance()->applyBoldLargeFontForLabel(*expected);
    ASSERT_TRUE(title->font() && expected->font());
    EXPECT_EQ(title->font()->fontName(), expected->font()->fontName());
    EXPECT_EQ(title->font()->pointSize(), expected->font()->pointSize());
    EXPECT_NE(title->font()->pointSize(), 13) << "not the bold system face of a menu without the manager";
    EXPECT_EQ(title->frame(), gfx::Rect(0, 0, button->bounds().width() - 10, button->bounds().height() - 5));
}

TEST_F(FontsTest, WithTheFamilyLabelsGetItsFaces) {
    pad();
    TBFontManager::resetForTesting(std::vector<std::string>{"Liberation Sans", "Myriad Pro"});
    auto fonts = TBFontManager::sharedInstance();
    EXPECT_TRUE(fonts->hasPlatformFonts());
    EXPECT_FALSE(fonts->mediumFont());
    auto fromFile = std::make_shared<FontFileLabel>();
    fonts->applyBoldMediumFontForLabel(*fromFile);
    EXPECT_EQ(fromFile->font()->fontName(), "MyriadPro-Bold");
    EXPECT_EQ(fromFile->font()->pointSize(), 15) << "the iPad's bold medium";
    fonts->applyTabBarFontForLabel(*fromFile);
    EXPECT_EQ(fromFile->font()->pointSize(), 12);

    TBSegmentedControlProperties props;
    fonts->applyControlFontForSegmentedControlProperties(props);
    EXPECT_EQ(props.fontName, "MyriadPro-Regular");
    auto label = std::make_shared<Label>();
    fonts->applyBoldFontOfSizeForLabel(*label);
    EXPECT_EQ(label->font()->pointSize(), 14);
    EXPECT_TRUE(label->font()->isBold());

    // Found by name, as the actions menu finds it.
    const fnd::ClassInfo* cls = fnd::ClassRegistry::shared().classNamed("TBFontManager");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->create(), fonts);

    TBFontManager::resetForTesting(std::vector<std::string>{"Myriad Pro"});
    fnd::Device::resetForTesting();
    EXPECT_EQ(TBFontManager::sharedInstance()->mediumFontUI()->pointSize(), 14);
    auto phoneLabel = std::make_shared<Label>();
    TBFontManager::sharedInstance()->applyBoldMediumFontForLabel(*phoneLabel);
    EXPECT_EQ(phoneLabel->font()->pointSize(), 14) << "the iPhone's bold medium";
}

TEST_F(FontsTest, ModalNavigationSupportsOrientationsByLayout) {
    auto nav = HXNavigationController::withRootViewController(std::make_shared<ViewController>());
    EXPECT_EQ(nav->allowedOrientations(), 0u);
    EXPECT_EQ(nav->supportedInterfaceOrientations(), 6u) << "iPhone: portrait both ways";
    nav->setAllowedOrientations(30);
    EXPECT_EQ(nav->supportedInterfaceOrientations(), 30u);
    pad();
    auto padNav = std::make_shared<HXNavigationController>();
    EXPECT_EQ(padNav->supportedInterfaceOrientations(), 30u);
    padNav->setAllowedOrientations(2);
    EXPECT_EQ(padNav->supportedInterfaceOrientations(), 2u);
    EXPECT_TRUE(padNav->isKindOfClass("UINavigationController"));
}

TEST_F(CellTest, PositionsFollowTheRowCountAndBottomOffset) {
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 400));
    struct Case {
        int rows;
        unsigned offset;
        int row;
        int want;
    };
    for (Case c : {Case{1, 0, 0, 14}, Case{3, 2, 0, 14}, Case{3, 2, 2, 14}, Case{4, 0, 0, 2}, Case{4, 0, 1, 8},
                   Case{4, 0, 3, 4}, Case{4, 1, 2, 4}, Case{4, 1, 3, 8}, Case{2, 0, 1, 4}}) {
        auto rows = std::make_shared<Rows>(c.rows);
        table->setDataSource(rows);
        auto cell = std::make_shared<HXTableViewCell>(TableViewCellStyle::Default, "c");
        cell->setCellBottomRowOffset(c.offset);
        cell->tableViewWillDisplayAtIndexPath(*table, IndexPath::forRow(c.row, 0));
        EXPECT_EQ(cell->cellPosition(), c.want) << c.rows << " rows, offset " << c.offset << ", row " << c.row;
        EXPECT_EQ(cell->isAlternateCell(), c.row % 2 == 0);
    }
}

TEST_F(CellTest, SeparatorsByPositionMaskAndStyle) {
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 400));
    auto one = std::make_shared<Rows>(1);
    auto three = std::make_shared<Rows>(3);

    auto single = std::make_shared<HXTableViewCell>();
    single->setSeperatorColor(gfx::Color(1, 0, 0));
    table->setDataSource(one);
    single->tableViewWillDisplayAtIndexPath(*table, IndexPath::forRow(0, 0));
    single->layoutIfNeeded();
    ASSERT_TRUE(single->seperatorView());
    ASSERT_TRUE(single->additionalSeperatorView());
    EXPECT_EQ(single->hxSeperatorStyle(), 1);
    const double w = single->bounds().width();
    const double hc = single->contentView()->bounds().height();
    EXPECT_EQ(single->seperatorView()->frame(), Rect(0, 0, w, 1)) << "along the top";
    EXPECT_EQ(single->additionalSeperatorView()->frame(), Rect(0, hc - 1, w, 1)) << "and the bottom";

    auto middle = std::make_shared<HXTableViewCell>();
    middle->setSeperatorColor(gfx::Color(1, 0, 0));
    middle->setSeperatorColorEtched(gfx::Color(0, 0, 1));
    table->setDataSource(three);
    middle->tableViewWillDisplayAtIndexPath(*table, IndexPath::forRow(1, 0));
    middle->layoutIfNeeded();
    ASSERT_TRUE(middle->seperatorView());
    EXPECT_FALSE(middle->additionalSeperatorView());
    EXPECT_EQ(middle->hxSeperatorStyle(), 2);
    EXPECT_EQ(middle->seperatorView()->frame().height(), 2) << "line over etched line";

    auto imaged = std::make_shared<HXTableViewCell>();
    imaged->setSeperatorColor(gfx::Color(1, 0, 0));
    imaged->setSeperatorImage(testsupport::solidImage({4, 3}, gfx::Color(0, 1, 0)));
    imaged->setAlignSeperatorTop(false);
    imaged->tableViewWillDisplayAtIndexPath(*table, IndexPath::forRow(2, 0));
    imaged->layoutIfNeeded();
    EXPECT_EQ(imaged->hxSeperatorStyle(), 3) << "the image wins";
    EXPECT_EQ(imaged->seperatorView()->frame(), Rect(0, imaged->contentView()->bounds().height() - 3, w, 3));

    // A mask without the middle bit: a middle cell shows nothing and the style returns to 0.
    middle->setSeperatorShowCellPositionMask(6);
    middle->tableViewWillDisplayAtIndexPath(*table, IndexPath::forRow(1, 0));
    EXPECT_FALSE(middle->seperatorView());
    EXPECT_EQ(middle->hxSeperatorStyle(), 0);
    // Aligned to the top, the bottom cell of mask 6 takes a main and an additional line.
    auto bottom = std::make_shared<HXTableViewCell>();
    bottom->setSeperatorShowCellPositionMask(6);
    bottom->tableViewWillDisplayAtIndexPath(*table, IndexPath::forRow(2, 0));
    EXPECT_TRUE(bottom->seperatorView());
    EXPECT_TRUE(bottom->additionalSeperatorView());
    EXPECT_EQ(bottom->hxSeperatorStyle(), 0) << "no colour, no image";
}

TEST_F(CellTest, ColoursFollowAlternateRowsAndTheFirstSelectionSticks) {
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 400));
    auto rows = std::make_shared<Rows>(5);
    table->setDataSource(rows);
    auto cell = std::make_shared<HXTableViewCell>();
    auto untouched = cell->backgroundView();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->backgroundView(), untouched) << "no colour: the platform's background stays";

    const gfx::Color base(0.1, 0.1, 0.1), alt(0.2, 0.2, 0.2), sel(0, 0.5, 0), selAlt(0, 0, 0.5);
    cell->setCellBackgroundColor(base);
    cell->setCellBackgroundColorAlt(alt);
    cell->tableViewWillDisplayAtIndexPath(*table, IndexPath::forRow(1, 0));
    EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), std::nullopt) << "no selection colour yet";
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    ASSERT_TRUE(cell->backgroundView());
    EXPECT_EQ(cell->backgroundView()->backgroundColor(), base) << "row 1 is not alternate";
    EXPECT_EQ(cell->contentView()->backgroundColor(), gfx::Color::clear());

    cell->setCellSelectedBackgroundColor(sel);
    cell->setCellSelectedBackgroundColorAlt(selAlt);
    cell->tableViewWillDisplayAtIndexPath(*table, IndexPath::forRow(0, 0));
    EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), selAlt) << "row 0 is alternate";
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->backgroundView()->backgroundColor(), alt);
    // Reused for an odd row: the background follows, the selection keeps its first colour.
    cell->tableViewWillDisplayAtIndexPath(*table, IndexPath::forRow(3, 0));
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->backgroundView()->backgroundColor(), base);
    EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), selAlt);
}

namespace {

std::shared_ptr<HXStackBarSegment> segment(double p, bool empty = false) {
    return std::make_shared<HXStackBarSegment>(p, "Label", "Sub", empty);
}

std::vector<double> widths(const HXStackBar& bar) {
    std::vector<double> w;
    for (const auto& v : bar.segmentImageViews()) w.push_back(v->frame().width());
    return w;
}

} // namespace

TEST_F(StackBarTest, SegmentsTakeTheirSharesUnnormalised) {
    auto host = std::make_shared<View>(Rect(0, 0, 320, 100));
    struct Case {
        std::vector<std::shared_ptr<HXStackBarSegment>> segments;
        std::vector<double> want;
    };
    const double W = 300;
    std::vector<Case> cases = {
        {{segment(0.3), segment(0.2), segment(0, true)}, {0.3 * W, 0.2 * W, 0.5 * W}},
        {{segment(1)}, {W}},
        {{segment(0), segment(0, true)}, {0, W}},
        {{segment(-0.5), segment(0.4), segment(0, true)}, {0, 0.4 * W, 0.6 * W}},
        {{segment(0.8), segment(0.7)}, {0.8 * W, 0.7 * W}},
    };
    for (const auto& c : cases) {
        auto bar = std::make_shared<HXStackBar>(Rect(10, 10, W, 15));
        bar->setSegments(c.segments);
        EXPECT_TRUE(bar->segmentImageViews().empty());
        host->addSubview(bar);
        bar->layoutIfNeeded();
        ASSERT_EQ(bar->segmentImageViews().size(), c.segments.size());
        auto got = widths(*bar);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-3) << i;
        bar->removeFromSuperview();
    }
}

TEST_F(StackBarTest, PiecesAreEndsAndMiddleColumnsOfThePictures) {
    auto host = std::make_shared<View>(Rect(0, 0, 320, 100));
    auto bar = std::make_shared<HXStackBar>(Rect(0, 0, 300, 15));
    bar->setSegments({segment(0.3), segment(0.2), segment(0, true)});
    host->addSubview(bar);
    const auto& views = bar->segmentImageViews();
    ASSERT_EQ(views.size(), 3u);
    auto colour = gfx::Image::named("hx-stack-bar-color-1");
    ASSERT_TRUE(colour);
    const double half = std::round(colour->size().width * 0.5);
    EXPECT_EQ(views[0]->image()->size().width, half) << "the left end of colour 1";
    EXPECT_EQ(views[0]->image()->leftCapWidth(), int(half) - 1);
    EXPECT_EQ(views[1]->image()->size().width, 1) << "the middle column of colour 2";
    EXPECT_EQ(views[2]->image()->leftCapWidth(), 1) << "the right end of the empty picture";

    auto whole = std::make_shared<HXStackBar>(Rect(0, 20, 300, 15));
    whole->setSegments({segment(1)});
    host->addSubview(whole);
    EXPECT_EQ(whole->segmentImageViews()[0]->image()->size(), colour->size()) << "both ends show";
    EXPECT_EQ(whole->segmentImageViews()[0]->image()->leftCapWidth(), int(half));
}

TEST_F(StackBarTest, LegendHasEqualColumnsInSegmentOrder) {
    auto host = std::make_shared<View>(Rect(0, 0, 320, 100));
    auto legend = std::make_shared<HXStackBarLegend>(Rect(0, 0, 300, 40));
    legend->setSegments({std::make_shared<HXStackBarSegment>(0.5, "Photos", "1.2 GB"),
                         std::make_shared<HXStackBarSegment>(0.2, "Videos", "400 MB"),
                         std::make_shared<HXStackBarSegment>(0, "Free", "2 GB", true)});
    host->addSubview(legend);
    legend->layoutIfNeeded();
    const auto& items = legend->segmentItemViews();
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(items[k]->frame(), Rect(k * 100.0, 0, 100, 40));
    EXPECT_EQ(items[1]->labelView()->text(), "Videos");
    EXPECT_EQ(items[2]->subLabelView()->text(), "2 GB");
    EXPECT_EQ(items[2]->legendImageView()->image(), gfx::Image::named("hx-stack-bar-empty"));
    items[0]->layoutIfNeeded();
    EXPECT_EQ(items[0]->legendImageView()->frame(), Rect(0, 0, 15, 15));
    EXPECT_EQ(items[0]->labelView()->frame().minX(), 19);
    EXPECT_EQ(items[0]->subLabelView()->frame().minY(), items[0]->labelView()->frame().maxY());
    EXPECT_TRUE(items[0]->labelView()->font()->isBold());
}
