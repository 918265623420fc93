#include "Classes/Import/Browser/BrowserView.h"
#include "Classes/Import/Browser/BrowseriPhoneHeaderView.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Window.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

struct HeaderDelegate : BrowserHeaderViewDelegate {
    std::vector<std::string> calls;
    void headerViewEditStart(BrowserHeaderView&) override { calls.push_back("editStart"); }
    void headerViewEditStop(BrowserHeaderView&) override { calls.push_back("editStop"); }
    void headerViewChangedAddress(BrowserHeaderView&, const std::string& text) override {
        calls.push_back("address " + text);
    }
    void headerViewPerformedSearch(BrowserHeaderView&, const std::string& text) override {
        calls.push_back("search " + text);
    }
};

class BrowserHeaderTest : public testsupport::InterfaceTest {
protected:
    std::shared_ptr<BrowserView> make(bool iPad, double width = 0) {
        fnd::Device::configure(
            fnd::DeviceConfiguration::forIdiom(iPad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone));
        window = makeWindow();
        const gfx::Size size = window->bounds().size;
        auto view = BrowserView::make(gfx::Rect(0, 0, width > 0 ? width : size.width, size.height));
        window->addSubview(view);
        view->headerView()->setDelegate(delegate);
        view->layoutIfNeeded();
        view->headerView()->layoutIfNeeded();
        return view;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<HeaderDelegate> delegate = std::make_shared<HeaderDelegate>();
};

TEST_F(BrowserHeaderTest, TheAddressLabelShowsTheTextBetweenTheFirstAndSecondScheme) {
    auto bar = make(false)->headerView()->addressBar();
    struct Case {
        const char* url;
        const char* protocol;
        const char* address;
    } cases[] = {
        {"http://example.org/watch?next=https://other.org/x", "http://", "example.org/watch?next=https"},
        {"https://example.org/", "https://", "example.org/"},
        {"", "", ""},
        {"example.org", "", ""},
    };
    for (const auto& c : cases) {
        bar->setUrl(c.url);
        EXPECT_EQ(bar->protocolLabel()->text(), c.protocol) << c.url;
        EXPECT_EQ(bar->addressLabel()->text(), c.address) << c.url;
        EXPECT_EQ(bar->addressTextField()->text(), c.url);
    }
}

TEST_F(BrowserHeaderTest, ProgressFillsTheBarFromTheLeft) {
    auto bar = make(false)->headerView()->addressBar();
    const double W = bar->bounds().size.width;
    struct Case {
        float done;
        bool fillShown;
        double fill;
        bool stop;
    } cases[] = {{0, false, 0, false}, {0.5f, true, std::round(W / 2), true}, {1, true, W, false}};
    for (const auto& c : cases) {
        bar->setPercentDone(c.done);
        bar->layoutIfNeeded();
        EXPECT_EQ(!bar->progressContainer()->isHidden(), c.fillShown) << c.done;
        if (c.fillShown) {
            EXPECT_DOUBLE_EQ(bar->progressContainer()->frame().size.width, c.fill) << c.done;
        }
        EXPECT_DOUBLE_EQ(bar->backgroundContainer()->frame().maxX(), W);
        EXPECT_EQ(!bar->stopButton()->isHidden(), c.stop) << c.done;
        EXPECT_EQ(!bar->refreshButton()->isHidden(), !c.stop) << c.done;
    }
}

TEST_F(BrowserHeaderTest, TouchesNearTheButtonsDoNotStartEditing) {
    auto view = make(false);
    auto bar = view->headerView()->addressBar();
    const gfx::Rect frame = bar->convertRectToView(bar->bounds(), nullptr);
    testsupport::Finger finger(window);
    finger.down(gfx::Point(frame.maxX() - 30, frame.midY()));
    finger.up();
    EXPECT_FALSE(bar->isEditing());
    finger.down(gfx::Point(frame.maxX() - 50, frame.midY()));
    finger.up();
    EXPECT_TRUE(bar->isEditing());
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"editStart"});
}

TEST_F(BrowserHeaderTest, TheiPadLayoutSharesTheRowWithTheSearchField) {
    auto header = make(true)->headerView();
    EXPECT_TRUE(header->modeiPad());
    EXPECT_EQ(header->backButton()->frame(), gfx::Rect(5, 23, 40, 30));
    EXPECT_EQ(header->actionButton()->frame(), gfx::Rect(95, 23, 40, 30));
    EXPECT_EQ(header->addressBar()->frame(), gfx::Rect(140, 21, 398, 31));
    EXPECT_EQ(header->searchField()->frame(), gfx::Rect(548, 21, 210, 31));

    auto narrow = make(true, 300)->headerView();
    EXPECT_EQ(narrow->addressBar()->frame(), gfx::Rect(140, 21, 150, 31));
    EXPECT_TRUE(narrow->searchField()->isHidden());
}

TEST_F(BrowserHeaderTest, TheiPhoneEditShowsCancelAndTheOverlay) {
    auto view = make(false);
    auto header = std::dynamic_pointer_cast<BrowseriPhoneHeaderView>(view->headerView());
    ASSERT_TRUE(header);
    const double W = view->bounds().size.width;
    EXPECT_DOUBLE_EQ(header->cancelButton()->alpha(), 0);

    header->addressBar()->setEditing(true);
    clock.advance(0.3);
    header->layoutIfNeeded();
    ASSERT_TRUE(header->editOverlay());
    EXPECT_TRUE(header->isMaximised());
    EXPECT_EQ(header->cancelButton()->frame(), gfx::Rect(W - 57, 6, 52, 30));
    EXPECT_DOUBLE_EQ(header->cancelButton()->alpha(), 1);
    EXPECT_EQ(header->addressBar()->frame().size.width, W - 52 - 10);
    EXPECT_DOUBLE_EQ(header->searchField()->alpha(), 0);
    EXPECT_EQ(header->editOverlay()->frame().minY(), header->frame().maxY() - 10);

    header->actionCancel();
    EXPECT_FALSE(header->addressBar()->isEditing());
    EXPECT_TRUE(header->editOverlay()) << "the overlay waits half a second";
    clock.advance(0.5);
    EXPECT_FALSE(header->editOverlay());
    EXPECT_FALSE(header->isMaximised());
    EXPECT_EQ(delegate->calls.front(), "editStart");
    EXPECT_NE(std::find(delegate->calls.begin(), delegate->calls.end(), "editStop"), delegate->calls.end());
}

TEST_F(BrowserHeaderTest, SubmittingAnAddressKeepsItAndASearchClearsTheField) {
    auto view = make(false);
    auto header = view->headerView();
    header->addressBar()->setEditing(true);
    clock.advance(0.3);
    header->addressBar()->addressTextField()->setText("example.org");
    header->addressBar()->textFieldShouldReturn(*header->addressBar()->addressTextField());
    EXPECT_EQ(header->addressBar()->addressTextField()->text(), "example.org");

    auto field = header->searchField()->searchTextField();
    field->becomeFirstResponder();
    EXPECT_TRUE(header->isSearching());
    field->setText("cats & dogs");
    header->searchField()->textFieldShouldReturn(*field);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(header->isSearching());
    EXPECT_EQ(delegate->calls.back(), "search cats & dogs");
    EXPECT_NE(std::find(delegate->calls.begin(), delegate->calls.end(), "address example.org"), delegate->calls.end());
}

} // namespace
