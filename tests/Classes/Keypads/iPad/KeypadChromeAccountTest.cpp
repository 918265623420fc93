// The account strip of the keypad family: tiles laid out along the strip, the selection and its
// pointer, and the tile that reports a touch.

#include "Classes/Keypads/iPad/KeypadChromeAccountView.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"

#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

class Accounts : public KeypadChromeAccountViewDataSource, public KeypadChromeAccountViewDelegate {
public:
    explicit Accounts(int count) : count_(count) {}
    std::int32_t accountViewNumberOfItems() override { return count_; }
    gfx::Image::Ptr accountIconForIndex(std::int32_t) override { return nullptr; }
    void accountViewSelectedIndex(std::int32_t index, bool) override { selected.push_back(index); }
    std::vector<int> selected;

private:
    int count_;
};

class KeypadChromeAccountTest : public testsupport::InterfaceTest {
protected:
    std::shared_ptr<KeypadChromeAccountView> strip(const std::shared_ptr<Accounts>& accounts, double height = 60) {
        auto view = std::make_shared<KeypadChromeAccountView>(gfx::Rect(0, 0, 300, height));
        view->setDataSource(accounts);
        view->setDelegate(accounts);
        view->reload();
        return view;
    }
};

TEST_F(KeypadChromeAccountTest, TilesStandAlongTheStripAndTheSelectionDimsTheOthers) {
    auto accounts = std::make_shared<Accounts>(3);
    auto view = strip(accounts);
    ASSERT_EQ(view->accountItems().size(), 3u);
    const double xs[] = {6, 58, 110};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view->accountItems()[i]->frame(), gfx::Rect(xs[i], 5, 48, 48)) << i;
        EXPECT_EQ(view->accountItems()[i]->alpha(), 1);
    }
    EXPECT_EQ(view->contentView()->contentSize().width, 162);
    EXPECT_FALSE(view->isHidden());

    view->selectAccountIndex(1, false);
    EXPECT_EQ(accounts->selected, std::vector<int>{1});
    EXPECT_EQ(view->accountItems()[0]->alpha(), 0.5);
    EXPECT_EQ(view->accountItems()[1]->alpha(), 1);
    // The pointer stands over the middle of the selected tile.
    EXPECT_EQ(view->arrowView()->frame(), gfx::Rect(58 + 24 - 9, -12, 17, 15));
    EXPECT_FALSE(view->arrowView()->isHidden());

    // Past the last tile nothing changes and nobody is told.
    view->selectAccountIndex(5, false);
    EXPECT_EQ(view->selectedIndex(), 1);
    EXPECT_EQ(accounts->selected, std::vector<int>{1});

    view->setShowArrow(false);
    view->layoutIfNeeded();
    EXPECT_TRUE(view->arrowView()->isHidden());

    // A tile's touch selects it through the strip.
    view->accountItemSelected(*view->accountItems()[2]);
    EXPECT_EQ(view->selectedIndex(), 2);
}

TEST_F(KeypadChromeAccountTest, NoAccountsHideTheStrip) {
    auto view = strip(std::make_shared<Accounts>(0));
    EXPECT_TRUE(view->isHidden());
    EXPECT_TRUE(view->accountItems().empty());
}

TEST_F(KeypadChromeAccountTest, ATileDrawsItsPictureInsideARoundedFrame) {
    auto tile = std::make_shared<KeypadChromeAccountItemView>(gfx::Rect(0, 0, 58, 58));
    auto context = gfx::Context::makeImage({48, 48}, true, 1);
    context->setFillColor(gfx::Color::rgb(1, 0, 0));
    context->fillRect({0, 0, 48, 48});
    auto picture = gfx::finishImageContext(context);
    tile->setImage(picture);
    auto shot = tile->snapshot();
    ASSERT_TRUE(shot);
    const auto& bitmap = *shot->bitmap();
    const double s = shot->scale();
    // The middle shows the picture (under the gloss); the corner outside the tile stays clear.
    const auto middle = bitmap.pixel(int(29 * s), int(40 * s));
    EXPECT_GT(middle.r, 200);
    EXPECT_LT(middle.g, 120);
    EXPECT_EQ(bitmap.pixel(0, 0).a, 0);
}

} // namespace
