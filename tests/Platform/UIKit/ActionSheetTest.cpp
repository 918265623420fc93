#include "Platform/UIKit/ActionSheet.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Window.h"

#include "support/Finger.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class RecordingSheetDelegate : public ActionSheetDelegate {
public:
    std::vector<std::string> calls;
    void actionSheetClickedButtonAtIndex(ActionSheet&, int index) override {
        calls.push_back("clicked " + std::to_string(index));
    }
    bool actionSheetCancel(ActionSheet&) override {
        calls.push_back("cancel");
        return false;
    }
    void willPresentActionSheet(ActionSheet&) override { calls.push_back("will present"); }
    void didPresentActionSheet(ActionSheet&) override { calls.push_back("did present"); }
    void actionSheetWillDismissWithButtonIndex(ActionSheet&, int index) override {
        calls.push_back("will dismiss " + std::to_string(index));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheet&, int index) override {
        calls.push_back("did dismiss " + std::to_string(index));
    }
};

class ActionSheetTest : public testsupport::InterfaceTest {
protected:
    ActionSheetTest() {
        window = makeWindow();
        host = std::make_shared<View>(Rect(0, 20, 320, 460));
        window->addSubview(host);
    }

    std::weak_ptr<ActionSheet> show(std::optional<std::string> cancel, std::optional<std::string> destructive,
                                    std::vector<std::string> others) {
        auto sheet = std::make_shared<ActionSheet>("Choose", delegate, cancel, destructive, others);
        sheet->showInView(host);
        clock.advance(1);
        return sheet;
    }
    void tapButton(const std::weak_ptr<ActionSheet>& weak, int index) {
        auto sheet = weak.lock();
        ASSERT_TRUE(sheet);
        auto button = sheet->buttonAtIndex(index);
        ASSERT_TRUE(button);
        Rect r = button->convertRectToView(button->bounds(), nullptr);
        testsupport::Finger(window).tap({r.midX(), r.midY()});
    }

    std::shared_ptr<Window> window;
    View::Ptr host;
    std::shared_ptr<RecordingSheetDelegate> delegate = std::make_shared<RecordingSheetDelegate>();
};

} // namespace

TEST_F(ActionSheetTest, DestructiveFirstOthersThenCancelAndEachTapAnswersItsIndex) {
    for (int tapped : {0, 1, 2, 3}) {
        delegate->calls.clear();
        auto sheet = show("Cancel", "Delete", {"Share", "Move"});
        auto shown = sheet.lock();
        EXPECT_EQ(shown->destructiveButtonIndex(), 0);
        EXPECT_EQ(shown->firstOtherButtonIndex(), 1);
        EXPECT_EQ(shown->cancelButtonIndex(), 3);
        EXPECT_EQ(shown->buttonTitleAtIndex(3), "Cancel");
        // The sheet rests on the bottom of the view, cancel lowest.
        EXPECT_EQ(shown->convertRectToView(shown->bounds(), host.get()).maxY(), host->bounds().height());
        EXPECT_GT(shown->buttonAtIndex(3)->frame().y(), shown->buttonAtIndex(2)->frame().y());
        EXPECT_GT(shown->buttonAtIndex(2)->frame().y(), shown->buttonAtIndex(0)->frame().y());
        shown.reset();

        tapButton(sheet, tapped);
        const std::string i = std::to_string(tapped);
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will present", "did present", "clicked " + i,
                                                             "will dismiss " + i}));
        clock.advance(1);
        EXPECT_EQ(delegate->calls.back(), "did dismiss " + i);
        EXPECT_TRUE(sheet.expired());
        EXPECT_TRUE(host->subviews().empty()) << "the sheet and its shade are gone";
    }
}

TEST_F(ActionSheetTest, ButtonsAddedLaterAndSystemCancel) {
    auto sheet = std::make_shared<ActionSheet>("Contextual Menu", delegate, std::nullopt, std::nullopt);
    EXPECT_EQ(sheet->addButtonWithTitle("Open Page"), 0);
    EXPECT_EQ(sheet->addButtonWithTitle("Cancel"), 1);
    sheet->setCancelButtonIndex(1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 1);
    EXPECT_EQ(sheet->destructiveButtonIndex(), -1);
    sheet->showInView(host);
    std::weak_ptr<ActionSheet> weak = sheet;
    sheet.reset();
    clock.advance(1);

    delegate->calls.clear();
    weak.lock()->systemCancel();
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"cancel", "clicked 1", "will dismiss 1", "did dismiss 1"}));
    EXPECT_TRUE(weak.expired());
}
