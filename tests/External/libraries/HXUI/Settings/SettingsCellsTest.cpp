// Cell geometry of the settings rows, as the rows of a grouped table lay them out: the icon and
// the title of a labelled row, the control at its right, the segmented control flush right, a
// view centred in its row, the header buttons on both frames; and the styling setters, which
// apply at once and keep nothing.

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/Settings/CellTextField.h"
#include "External/libraries/HXUI/Settings/ControlCell.h"
#include "External/libraries/HXUI/Settings/DisplayCell.h"
#include "External/libraries/HXUI/Settings/ItemViewCell.h"
#include "External/libraries/HXUI/Settings/LabelCell.h"
#include "External/libraries/HXUI/Settings/QNSettingsItemHeaderButtonsCell.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Switch.h"
#include "Platform/UIKit/TextField.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

using ui::Rect;

class SettingsCellsTest : public testsupport::InterfaceTest {
protected:
    // A 300 × 44 row of a grouped table: the separator takes the last point, so the content is
    // 300 × 43.
    template <class Cell> std::shared_ptr<Cell> row(std::shared_ptr<Cell> cell, double height = 44) {
        cell->setFrame(Rect(10, 0, 300, height));
        cell->setSeparator(ui::TableViewCellSeparatorStyle::SingleLine, gfx::Color(0.8, 0.8, 0.8));
        cell->layoutIfNeeded();
        return cell;
    }
    static gfx::Image::Ptr picture(int side = 20) { return gfx::Image::make(gfx::Bitmap::make(side, side)); }
};

TEST_F(SettingsCellsTest, IconAndTitleOfALabelledRow) {
    struct Case {
        const char* name;
        bool icon;
        ui::Size iconSize;
        double insetLeft;
        Rect iconFrame;
        double titleX;
    };
    const Case cases[] = {
        {"no icon", false, {}, 0, Rect(), 8},
        {"icon filling the row", true, {}, 0, Rect(5, 5, 34, 34), 8 + 5 + 34},
        {"icon of its own size", true, {29, 29}, 0, Rect(7, 7, 29, 29), 8 + 7 + 29},
        {"title inset", false, {}, 12, Rect(), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = std::make_shared<LabelCell>();
        if (c.icon) cell->imageView()->setImage(picture());
        cell->setIconSize(c.iconSize);
        cell->setLabelEdgeInset({0, c.insetLeft, 0, 0});
        row(cell);
        EXPECT_EQ(cell->imageView()->frame(), c.iconFrame);
        EXPECT_EQ(cell->labelView()->frame(), Rect(c.titleX, 12, 300, 20));
    }
}

TEST_F(SettingsCellsTest, ControlAtTheRightOfALabelledRow) {
    auto cell = row(std::make_shared<LabelCell>());
    ASSERT_EQ(cell->contentView()->bounds().size, (ui::Size{300, 43}));

    auto toggle = std::make_shared<ui::Switch>(Rect(0, 0, 10, 50));
    cell->setView(toggle);
    cell->layoutIfNeeded();
    EXPECT_EQ(toggle->frame(), Rect(213, 8, 79, 42)) << "centred, then as high as the row less 2";
    EXPECT_EQ(toggle->superview(), cell->contentView());

    auto padded = row(std::make_shared<LabelCell>());
    padded->setViewPaddingTop(2);
    auto lowered = std::make_shared<ui::Switch>(Rect(0, 0, 10, 50));
    padded->setView(lowered);
    padded->layoutIfNeeded();
    EXPECT_EQ(lowered->frame(), Rect(213, 10, 79, 40)) << "the padding moves it down and shortens it";

    auto field = std::make_shared<ui::TextField>(Rect(0, 0, 200, 21));
    cell->setView(field);
    cell->layoutIfNeeded();
    EXPECT_EQ(field->frame(), Rect(92, 11, 200, 21)) << "a text field keeps its own height, centred";
    EXPECT_EQ(toggle->superview(), nullptr) << "the previous view leaves the row";
}

TEST_F(SettingsCellsTest, StylingSettersApplyAtOnceAndKeepNothing) {
    auto cell = row(std::make_shared<LabelCell>());
    auto value = std::make_shared<ui::Label>(Rect(0, 0, 200, 50));
    cell->setView(value);
    const gfx::Color red(1, 0, 0), green(0, 1, 0);
    cell->setLabelColor(red);
    cell->setContentLabelColor(green);
    cell->setContentShadowOffset({0, 2});
    EXPECT_EQ(cell->labelView()->textColor(), red);
    EXPECT_EQ(value->textColor(), green);
    EXPECT_EQ(value->shadowOffset(), (ui::Size{0, 2}));
    EXPECT_FALSE(cell->labelColor());
    EXPECT_FALSE(cell->contentLabelColor());
    EXPECT_EQ(cell->contentShadowOffset(), (ui::Size{}));

    // Through the appearance machinery's way in: the setter by its selector.
    auto bold = gfx::Font::boldSystemFont(20);
    EXPECT_TRUE(cell->perform("setLabelFont:", {std::any(bold)}));
    EXPECT_EQ(cell->defaultLabelFont(), bold) << "the title font is also the default for later titles";

    // A content colour while the view is a switch changes nothing (and does not fail).
    auto toggle = std::make_shared<ui::Switch>(Rect());
    cell->setView(toggle);
    const auto before = toggle->backgroundColor();
    cell->setContentLabelColor(red);
    EXPECT_EQ(toggle->backgroundColor(), before);
}

TEST_F(SettingsCellsTest, BackgroundImageIsStretchedFromItsMiddle) {
    auto cell = row(std::make_shared<LabelCell>());
    cell->setBackgroundImage(gfx::Image::make(gfx::Bitmap::make(21, 9)));
    auto background = std::dynamic_pointer_cast<ui::ImageView>(cell->backgroundView());
    ASSERT_TRUE(background);
    ASSERT_TRUE(background->image());
    EXPECT_EQ(background->image()->leftCapWidth(), 10);
    EXPECT_EQ(background->image()->topCapHeight(), 4);
}

TEST_F(SettingsCellsTest, ControlCellAndDisplayCellPlaceTheirViews) {
    auto control = row(std::make_shared<ControlCell>());
    auto segments = std::make_shared<ui::View>(Rect(0, 0, 120, 30));
    control->setView(segments);
    control->layoutIfNeeded();
    EXPECT_EQ(segments->frame(), Rect(180, 7, 120, 42)) << "flush with the right edge";

    auto display = row(std::make_shared<DisplayCell>());
    auto badge = std::make_shared<ui::View>(Rect(0, 0, 40, 20));
    display->setView(badge);
    display->layoutIfNeeded();
    EXPECT_EQ(badge->frame(), Rect(252, 12, 40, 20));
    EXPECT_EQ(display->nameLabel()->frame(), Rect(8, 12, 300, 20));
    display->setSelected(true, false);
    EXPECT_TRUE(display->nameLabel()->isHighlighted());
}

TEST_F(SettingsCellsTest, ItemViewCellCentresItsViewOnWholePoints) {
    auto cell = std::make_shared<ItemViewCell>();
    auto view = std::make_shared<ui::View>(Rect(0, 0, 101, 30));
    cell->setView(view);
    cell->setViewAlignment(ItemViewCell::kAlignmentCenter);
    cell->setContentPadding({4.4, 0, 0, 0});
    cell->setFrame(Rect(0, 0, 320, 44));
    auto table = std::make_shared<ui::View>(Rect(0, 0, 320, 480));
    table->addSubview(cell);
    cell->layoutIfNeeded();
    EXPECT_EQ(view->superview(), cell) << "the view sits on the cell itself";
    EXPECT_EQ(view->frame(), Rect(110, 4, 101, 30)) << "x 109.5 and y 4.4, rounded";

    cell->setViewAlignment(0);
    cell->layoutIfNeeded();
    EXPECT_EQ(view->frame(), Rect(0, 0, 101, 30));
}

class CellDelegate : public EditableTableViewCellDelegate {
public:
    std::optional<bool> cellShouldBeginEditing(EditableTableViewCell&) override { return allowBegin; }
    void cellDidEndEditing(EditableTableViewCell&) override { ++ended; }
    std::optional<bool> cellShouldReturn(ui::TextField&) override { return false; }
    bool allowBegin = true;
    int ended = 0;
};

TEST_F(SettingsCellsTest, CellTextFieldEditsThroughItsDelegate) {
    auto window = makeWindow();
    auto cell = std::make_shared<CellTextField>(Rect(10, 0, 300, 44));
    auto field = std::make_shared<ui::TextField>();
    cell->setView(field);
    auto delegate = std::make_shared<CellDelegate>();
    cell->setDelegate(delegate);
    window->addSubview(cell);
    cell->layoutIfNeeded();
    EXPECT_EQ(field->frame(), Rect(8, 10, 284, 21));

    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder()) << "the delegate refuses the editing";
    EXPECT_FALSE(cell->isInlineEditing());

    delegate->allowBegin = true;
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(cell->isInlineEditing());
    EXPECT_FALSE(cell->textFieldShouldReturn(*field)) << "the delegate's answer to Return";
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(cell->isInlineEditing());
    EXPECT_EQ(delegate->ended, 1);
}

TEST_F(SettingsCellsTest, HeaderButtonsShareTheRowOnBothFrames) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        double width;
        Rect support, moreApps;
    };
    const Case cases[] = {
        {fnd::InterfaceIdiom::Phone, 320, Rect(9, 0, 146.47, 52), Rect(164, 0, 147, 52)},
        {fnd::InterfaceIdiom::Pad, 768, Rect(29, 0, 337.25, 52), Rect(401, 0, 338, 52)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        testsupport::resetInterface();
        fnd::Device::configure(fnd::DeviceConfiguration::forIdiom(c.idiom));
        auto cell = std::make_shared<QNSettingsItemHeaderButtonsCell>();
        cell->setFrame(Rect(0, 0, c.width, 60));
        cell->layoutIfNeeded();
        const Rect s = cell->supportButton()->frame(), m = cell->moreAppsButton()->frame();
        EXPECT_NEAR(s.x(), c.support.x(), 1e-9);
        EXPECT_NEAR(s.width(), c.support.width(), 1e-9);
        EXPECT_EQ(s.height(), 52);
        EXPECT_EQ(m, c.moreApps);
        EXPECT_EQ(cell->supportButton()->titleForState(ui::ControlStateNormal), "Support");
        EXPECT_EQ(cell->moreAppsButton()->titleForState(ui::ControlStateNormal), "More Apps");
    }
}

} // namespace
