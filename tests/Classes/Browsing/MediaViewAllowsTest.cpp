// What a browsing screen allows, read from its capabilities against its state: the actions that
// need items, and the answers for one item, which fall back on the screen-wide ones.

#include "BrowsingFixture.h"

#include "Classes/Browsing/MediaViewAllows.h"

#include <utility>

using namespace browsingtest;

namespace {

class MediaViewAllowsTest : public BrowsingTest {};

using WithItems = MediaViewCapabilities::WithItems;

TEST_F(MediaViewAllowsTest, ActionsThatNeedItemsFollowTheItemsAndTheFirstLoad) {
    struct Case {
        WithItems when;
        int items;
        bool loaded, offered;
    } cases[] = {
        {WithItems::Never, 3, true, false},
        {WithItems::Always, 0, true, true},
        {WithItems::WhenAny, 0, false, false},
        {WithItems::WhenAny, 2, true, true},
        {WithItems::WhenAnyOrNotLoaded, 0, false, true},
        {WithItems::WhenAnyOrNotLoaded, 0, true, false},
        {WithItems::WhenAnyOrNotLoaded, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.when)) + " with " + std::to_string(c.items) + " items, " +
                     (c.loaded ? "loaded" : "not loaded"));
        auto screen = std::make_shared<ScriptedScreen>();
        auto capabilities = screen->capabilities();
        capabilities.sort = capabilities.changeViewStyle = capabilities.edit = c.when;
        screen->setCapabilities(capabilities);
        screen->setFiles(items(c.items));
        screen->loadState().setLoadedData(c.loaded);
        const auto allows = screen->allows();
        EXPECT_EQ(allows.canSort(), c.offered);
        EXPECT_EQ(allows.canChangeViewStyle(), c.offered);
        EXPECT_EQ(allows.canEdit(), c.offered);
    }
}

TEST_F(MediaViewAllowsTest, AnItemsAnswerIsItsRuleElseTheScreensAnswer) {
    auto screen = std::make_shared<ScriptedScreen>();
    const auto mine = item("mine.jpg"), theirs = item("theirs.jpg");

    // No rules: moving as moveFiles says, deleting as deleteFiles, editing always, no swiped
    // delete, and the viewer shares and deletes.
    auto capabilities = screen->capabilities();
    capabilities.moveFiles = false;
    capabilities.deleteFiles = false;
    screen->setCapabilities(capabilities);
    {
        const auto allows = screen->allows();
        EXPECT_FALSE(allows.canMoveFile(mine));
        EXPECT_FALSE(allows.canDeleteFile(mine));
        EXPECT_TRUE(allows.canEditFile(mine));
        EXPECT_FALSE(allows.canHandleDeleteActionForFile(mine));
        EXPECT_TRUE(allows.viewerCanShareFile());
        EXPECT_TRUE(allows.viewerCanDeleteFile(mine));
    }

    // Rules: each item is asked, whatever the screen-wide answer; a screen-wide rule reads the
    // screen as it is when asked.
    const MediaViewCapabilities::FileRule onlyMine = [mine](const MediaViewController&,
                                                            const std::shared_ptr<File>& file) {
        return file == mine;
    };
    capabilities.moveFile = capabilities.deleteFile = capabilities.editFile = onlyMine;
    capabilities.deleteAction = capabilities.viewerDeleteFile = onlyMine;
    capabilities.deleteFiles =
        MediaViewCapabilities::Rule([](const MediaViewController& s) { return s.listing().count() != 0; });
    capabilities.viewerShare = false;
    screen->setCapabilities(capabilities);
    for (const auto& [file, yes] : {std::pair{mine, true}, std::pair{theirs, false}}) {
        SCOPED_TRACE(*file->name());
        const auto allows = screen->allows();
        EXPECT_EQ(allows.canMoveFile(file), yes);
        EXPECT_EQ(allows.canDeleteFile(file), yes);
        EXPECT_EQ(allows.canEditFile(file), yes);
        EXPECT_EQ(allows.canHandleDeleteActionForFile(file), yes);
        EXPECT_EQ(allows.viewerCanDeleteFile(file), yes);
    }
    EXPECT_FALSE(screen->allows().viewerCanShareFile());
    EXPECT_FALSE(screen->allows().canDelete()) << "nothing listed yet";
    screen->setFiles({mine});
    EXPECT_TRUE(screen->allows().canDelete());
}

} // namespace
