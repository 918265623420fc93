// The toolbar and selection parts of a browsing screen on their own: the buttons a toolbar makes
// for a screen, what they send it and their looks; the selection's list kept in step with the
// items' marks.

#include "BrowsingFixture.h"

#include "Classes/Browsing/MediaSelection.h"
#include "Classes/Browsing/MediaToolbar.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Button.h"

using namespace browsingtest;

namespace {

// A screen that notes the toolbar's actions instead of acting on them.
class NotingScreen : public ScriptedScreen {
public:
    std::vector<std::string> actions;
    void actionSort(const ui::View::Ptr&) override { actions.push_back("sort"); }
    void actionSettings() override { actions.push_back("settings"); }
    void actionAdd(const ui::View::Ptr& sender) override { actions.push_back(sender ? "add from its view" : "add"); }
    void actionConfirmDelete() override { actions.push_back("delete"); }
};

class MediaToolbarTest : public BrowsingTest {};

void touch(const MediaToolbar::ButtonPtr& item) {
    ASSERT_TRUE(item);
    auto view = item->customView();
    ASSERT_TRUE(view);
    // The add button is a spinner with a button over it.
    auto button = std::dynamic_pointer_cast<ui::Button>(view);
    if (!button)
        for (const auto& sub : view->subviews())
            if ((button = std::dynamic_pointer_cast<ui::Button>(sub))) break;
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
}

TEST_F(MediaToolbarTest, ButtonsFollowTheCapabilitiesAndSendTheirActionsToALiveScreen) {
    struct Case {
        const char* what;
        bool settings, import, items;
    };
    for (const auto& c : {Case{"everything allowed, items listed", true, true, true},
                          Case{"no settings, no import, nothing listed", false, false, false}}) {
        SCOPED_TRACE(c.what);
        auto screen = std::make_shared<NotingScreen>();
        auto capabilities = screen->capabilities();
        capabilities.accessSettings = c.settings;
        capabilities.import = c.import;
        screen->setCapabilities(capabilities);
        if (c.items) screen->setFiles(items(2));

        MediaToolbar toolbar;
        toolbar.makeToolbarButtons(*screen);
        toolbar.makeSelectionButtons(*screen);
        EXPECT_EQ(toolbar.settingsButton()->isEnabled(), c.settings);
        EXPECT_EQ(toolbar.addButton()->isEnabled(), c.import);
        EXPECT_EQ(toolbar.sortButton()->isEnabled(), c.items) << "sorting needs items";
        ASSERT_TRUE(toolbar.toolbarStatusButton() && toolbar.multiSelectButton() && toolbar.spacer());

        touch(toolbar.sortButton());
        touch(toolbar.settingsButton());
        touch(toolbar.addButton());
        ASSERT_TRUE(toolbar.deleteButton()->targetAction().invoke());
        EXPECT_EQ(screen->actions, (std::vector<std::string>{"sort", "settings", "add from its view", "delete"}));

        // The buttons hold the screen weakly: once it has gone they send nothing.
        auto sort = toolbar.sortButton();
        screen.reset();
        touch(sort);
        EXPECT_FALSE(toolbar.deleteButton()->targetAction().invoke());
    }
}

TEST_F(MediaToolbarTest, LooksAndTheButtonsKeptWhenTheViewGoes) {
    auto screen = makeScreen();
    MediaToolbar toolbar;
    toolbar.makeToolbarButtons(*screen);
    toolbar.makeSelectionButtons(*screen);
    auto styleImage = [&] {
        return std::dynamic_pointer_cast<ui::Button>(toolbar.viewStyleButton()->customView())
            ->imageForState(ui::ControlStateNormal);
    };
    // The view-style button shows the other style.
    toolbar.showStyle(MediaViewController::ViewStyleList);
    const auto showsGrid = styleImage();
    toolbar.showStyle(MediaViewController::ViewStyleGrid);
    const auto showsList = styleImage();
    ASSERT_TRUE(showsGrid && showsList);
    EXPECT_NE(showsGrid, showsList);

    bool made = false;
    const auto logout = toolbar.logoutButton(*screen, made);
    EXPECT_TRUE(made);
    EXPECT_EQ(toolbar.logoutButton(*screen, made), logout);
    EXPECT_FALSE(made) << "made once";

    const auto status = toolbar.toolbarStatusButton();
    toolbar.dropViewButtons();
    for (const auto& gone : {toolbar.settingsButton(), toolbar.viewStyleButton(), toolbar.sortButton(),
                             toolbar.multiSelectButton(), toolbar.addButton(), toolbar.deleteButton(),
                             toolbar.selectionButton(), toolbar.spacer()})
        EXPECT_FALSE(gone);
    EXPECT_EQ(toolbar.toolbarStatusButton(), status);
    EXPECT_EQ(toolbar.logoutButton(*screen, made), logout);
}

TEST(MediaSelectionTest, TheListAndTheItemsMarksMoveTogether) {
    auto a = item("a"), b = item("b"), folder = item("f", true);
    const MediaSelection::FileList shown{a, b, folder};
    auto marked = [&] {
        std::string out;
        for (const auto& f : shown)
            out += f->tagged() ? *f->name() : std::string("-");
        return out;
    };
    MediaSelection selection;
    selection.setActive(true);
    EXPECT_TRUE(selection.toggle(b));
    EXPECT_TRUE(selection.toggle(a));
    EXPECT_EQ(selection.items(), (MediaSelection::FileList{b, a})) << "in the order picked";
    EXPECT_FALSE(selection.toggle(b));
    EXPECT_EQ(marked(), "a--");

    // Each step: what it does, the marks after it, the list after it.
    struct Step {
        const char* what;
        std::function<MediaSelection::FileList()> run;
        std::string marks;
        MediaSelection::FileList held;
    };
    const bool folderPickable = folder->canMultiSelect();
    const Step steps[] = {
        {"all", [&] { return selection.selectAll(shown); }, folderPickable ? "abf" : "ab-",
         folderPickable ? MediaSelection::FileList{a, b, folder} : MediaSelection::FileList{a, b}},
        {"none", [&] { return selection.selectNone(shown); }, "---", {}},
        {"invert", [&] { return selection.invert(shown); }, folderPickable ? "abf" : "ab-",
         folderPickable ? MediaSelection::FileList{a, b, folder} : MediaSelection::FileList{a, b}},
        {"invert again", [&] { return selection.invert(shown); }, "---", {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto touched = step.run();
        EXPECT_EQ(marked(), step.marks);
        EXPECT_EQ(selection.items(), step.held);
        EXPECT_FALSE(touched.empty());
    }

    selection.toggle(a);
    selection.setActive(false);
    EXPECT_TRUE(selection.items().empty()) << "ending starts from nothing held";
    EXPECT_EQ(marked(), "a--") << "the marks are the screen's to clear";
    MediaSelection::unmark(shown);
    EXPECT_EQ(marked(), "---");
}

} // namespace
