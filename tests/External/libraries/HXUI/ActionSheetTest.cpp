#include "External/libraries/HXUI/ActionSheet.h"
#include "Platform/UIKit/Button.h"
#include "support/UIKitFixture.h"

#include <gtest/gtest.h>

namespace {

class Target : public fnd::Object {
public:
    void item(ActionSheetItem* item) { log.push_back("item " + (item ? item->title() : std::string("?"))); }
    void cancel(ActionSheet*) { log.push_back("cancel"); }
    void done(ActionSheet*) { log.push_back("done"); }
    std::vector<std::string> log;
};

class ActionSheetTest : public testsupport::InterfaceTest {};

TEST_F(ActionSheetTest, DismissalRunsTheItemThenCancelAndDoneAsChosen) {
    auto window = makeWindow();
    struct Case {
        bool cancelButton;
        int index;
        std::vector<std::string> atOnce;
        std::vector<std::string> later;
    };
    const Case cases[] = {
        // Target actions run 0.25 s after the sheet has gone; callbacks run at once, before done.
        {true, 0, {"done"}, {"done", "item First"}},
        {true, 1, {"block", "done"}, {"block", "done"}},
        {true, 3, {"cancel", "done"}, {"cancel", "done"}},
        // Without a cancel button no index is the cancel one; indices outside the items run none.
        {false, 3, {"done"}, {"done"}},
        {true, -1, {"done"}, {"done"}},
        {true, 7, {"done"}, {"done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cancelButton) + " " + std::to_string(c.index));
        auto target = std::make_shared<Target>();
        std::vector<ActionSheetItem::Ptr> items{
            std::make_shared<ActionSheetItem>(fnd::TargetAction(target, fnd::Selector("item:"), &Target::item), "First"),
            std::make_shared<ActionSheetItem>("Second", [&] { target->log.push_back("block"); }),
            std::make_shared<ActionSheetItem>(fnd::TargetAction(target, fnd::Selector("item:"), &Target::item), "Third")};
        std::weak_ptr<ActionSheet> weak;
        {
            auto sheet = ActionSheet::make(items, "Title", c.cancelButton);
            weak = sheet;
            sheet->setCancelAction(fnd::TargetAction(target, fnd::Selector("cancel:"), &Target::cancel));
            sheet->setDoneAction(fnd::TargetAction(target, fnd::Selector("done:"), &Target::done));
            EXPECT_EQ(sheet->numberOfButtons(), c.cancelButton ? 4 : 3);
            if (c.cancelButton) {
                EXPECT_EQ(sheet->buttonTitleAtIndex(3), "Cancel");
            }
            sheet->showInView(window);
            clock.advance(1);
            sheet->dismissWithClickedButtonIndex(c.index, false);
        }
        EXPECT_EQ(target->log, c.atOnce);
        EXPECT_TRUE(weak.expired()) << "the hold on itself ends with the dismissal";
        clock.advance(ActionSheet::kItemActionDelay);
        EXPECT_EQ(target->log, c.later);
    }
}

} // namespace
