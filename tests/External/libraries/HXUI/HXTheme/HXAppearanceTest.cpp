#include "External/libraries/HXUI/HXTheme/HXAppearance.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UIKit/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Views that write down every note set on them, so the order of replays shows.
class NoteView : public ui::View {
    FND_OBJECT()
public:
    void setNote(const std::string& note) { notes.push_back(note); }
    std::vector<std::string> notes;
};
class SubNoteView : public NoteView {
    FND_OBJECT()
};
class ShelfView : public ui::View {
    FND_OBJECT()
};
class SubShelfView : public ShelfView {
    FND_OBJECT()
};
class TrayView : public ui::View {
    FND_OBJECT()
};
// Builds its content in its constructor, before a shared_ptr owns it.
class PanelView : public ui::View {
    FND_OBJECT()
public:
    PanelView() : content(std::make_shared<NoteView>()) { addSubview(content); }
    std::shared_ptr<NoteView> content;
};

} // namespace

FND_DEFINE_CLASS(NoteView, "HXTestNoteView", ui::View, c) {
    c.factory();
    c.setter("setNote:", &NoteView::setNote);
}
FND_DEFINE_CLASS(SubNoteView, "HXTestSubNoteView", NoteView, c) {
    c.factory();
}
FND_DEFINE_CLASS(ShelfView, "HXTestShelfView", ui::View, c) {
    c.factory();
}
FND_DEFINE_CLASS(SubShelfView, "HXTestSubShelfView", ShelfView, c) {
    c.factory();
}
FND_DEFINE_CLASS(TrayView, "HXTestTrayView", ui::View, c) {
    c.factory();
}
FND_DEFINE_CLASS(PanelView, "HXTestPanelView", ui::View, c) {
    c.factory();
}

namespace {

class HXAppearanceTest : public ::testing::Test {
protected:
    HXAppearanceTest() { HXAppearance::resetForTesting(); }
    ~HXAppearanceTest() override { HXAppearance::resetForTesting(); }

    static void note(const HXAppearance::Ptr& proxy, const std::string& text) {
        proxy->record("setNote:", {std::string(text)});
    }
    static const fnd::ClassInfo& noteClass() { return NoteView::staticClassInfo(); }
    static const fnd::ClassInfo& shelfClass() { return ShelfView::staticClassInfo(); }
    static const fnd::ClassInfo& trayClass() { return TrayView::staticClassInfo(); }
};

TEST_F(HXAppearanceTest, DisabledProxiesLeaveMovedViewsAlone) {
    HXAppearance::setIsEnabled(false);
    EXPECT_FALSE(HXAppearance::isEnabled());
    HXAppearance::appearanceForClass(ui::View::staticClassInfo())->record("setAlpha:", {0.5});
    note(HXAppearance::appearanceForClass(noteClass(), {&shelfClass()}), "contained");

    auto shelf = std::make_shared<ShelfView>();
    auto view = std::make_shared<NoteView>();
    shelf->addSubview(view);
    EXPECT_DOUBLE_EQ(view->alpha(), 1.0);
    EXPECT_TRUE(view->notes.empty());
    EXPECT_FALSE(view->hasAppliedAppearance());
}

TEST_F(HXAppearanceTest, PlainRecordsReplayOnceFromTheMostGeneralClassDown) {
    // Recorded in the opposite order to the class chain: the chain decides.
    note(HXAppearance::appearanceForClass(SubNoteView::staticClassInfo()), "sub");
    note(HXAppearance::appearanceForClass(noteClass()), "note");
    HXAppearance::appearanceForClass(ui::View::staticClassInfo())->record("setAlpha:", {0.25});

    auto parent = std::make_shared<ui::View>();
    auto other = std::make_shared<ui::View>();
    auto view = std::make_shared<SubNoteView>();
    parent->addSubview(view);
    EXPECT_EQ(view->notes, (std::vector<std::string>{"note", "sub"}));
    EXPECT_DOUBLE_EQ(view->alpha(), 0.25);
    EXPECT_TRUE(view->hasAppliedAppearance());

    other->addSubview(view);
    view->removeFromSuperview();
    parent->addSubview(view);
    EXPECT_EQ(view->notes, (std::vector<std::string>{"note", "sub"}));

    // A plain NoteView gets its own class's record only.
    auto plain = std::make_shared<NoteView>();
    parent->addSubview(plain);
    EXPECT_EQ(plain->notes, (std::vector<std::string>{"note"}));
}

TEST_F(HXAppearanceTest, ContainmentNeedsEveryContainerSomewhereAboveInAnyOrder) {
    note(HXAppearance::appearanceForClass(noteClass(), {&shelfClass(), &trayClass()}), "both");

    struct Case {
        const char* name;
        std::vector<std::shared_ptr<ui::View>> chain; // outermost first; the view goes inside the last
        bool replayed;
    };
    const std::vector<Case> cases = {
        {"tray outside shelf", {std::make_shared<TrayView>(), std::make_shared<ShelfView>()}, true},
        {"shelf outside tray", {std::make_shared<ShelfView>(), std::make_shared<TrayView>()}, true},
        {"a subclass of the shelf",
         {std::make_shared<TrayView>(), std::make_shared<ui::View>(), std::make_shared<SubShelfView>()},
         true},
        {"the shelf alone", {std::make_shared<ShelfView>()}, false},
        {"the tray alone", {std::make_shared<TrayView>(), std::make_shared<ui::View>()}, false},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 1; i < c.chain.size(); ++i)
            c.chain[i - 1]->addSubview(c.chain[i]);
        auto view = std::make_shared<NoteView>();
        c.chain.back()->addSubview(view);
        EXPECT_EQ(view->notes.size(), c.replayed ? 1u : 0u) << c.name;
    }
}

TEST_F(HXAppearanceTest, OneRecordPerClassAndContainerList) {
    auto plain = HXAppearance::appearanceForClass(noteClass());
    EXPECT_EQ(plain, HXAppearance::appearanceForClass(noteClass()));
    EXPECT_TRUE(plain->containedIn().empty());
    EXPECT_FALSE(HXAppearance::appearanceParentsForClass(noteClass()));

    auto shelfThenTray = HXAppearance::appearanceForClass(noteClass(), {&shelfClass(), &trayClass()});
    EXPECT_EQ(shelfThenTray, HXAppearance::appearanceForClass(noteClass(), {&shelfClass(), &trayClass()}));
    auto trayThenShelf = HXAppearance::appearanceForClass(noteClass(), {&trayClass(), &shelfClass()});
    EXPECT_NE(shelfThenTray, trayThenShelf);
    EXPECT_NE(plain, shelfThenTray);

    auto parents = HXAppearance::appearanceParentsForClass(noteClass());
    ASSERT_TRUE(parents);
    EXPECT_EQ(*parents, (std::vector<HXAppearance::Ptr>{shelfThenTray, trayThenShelf}));
    EXPECT_EQ(&shelfThenTray->customizableClass(), &noteClass());
}

TEST_F(HXAppearanceTest, ContainmentReplaysOnEveryMatchingMoveAndNeverOnRemoval) {
    note(HXAppearance::appearanceForClass(noteClass()), "plain");
    note(HXAppearance::appearanceForClass(noteClass(), {&shelfClass()}), "on shelf");
    note(HXAppearance::appearanceForClass(noteClass(), {&trayClass()}), "on tray");

    auto shelf = std::make_shared<ShelfView>();
    auto tray = std::make_shared<TrayView>();
    auto view = std::make_shared<NoteView>();
    shelf->addSubview(view);
    EXPECT_EQ(view->notes, (std::vector<std::string>{"plain", "on shelf"}));

    tray->addSubview(view);
    EXPECT_EQ(view->notes, (std::vector<std::string>{"plain", "on shelf", "on tray"}));

    view->removeFromSuperview();
    EXPECT_EQ(view->notes.size(), 3u);

    shelf->addSubview(view);
    EXPECT_EQ(view->notes, (std::vector<std::string>{"plain", "on shelf", "on tray", "on shelf"}));
}

TEST_F(HXAppearanceTest, ViewsAddedInTheirContainersConstructorAreStyled) {
    note(HXAppearance::appearanceForClass(noteClass(), {&PanelView::staticClassInfo()}), "in panel");
    auto panel = std::make_shared<PanelView>();
    EXPECT_EQ(panel->content->notes, (std::vector<std::string>{"in panel"}));
}

TEST_F(HXAppearanceTest, LaterMessagesWinBecauseTheyReplayLater) {
    auto proxy = HXAppearance::appearanceForClass(ui::View::staticClassInfo());
    proxy->record("setAlpha:", {0.5});
    proxy->record("setAlpha:", {0.75});
    auto parent = std::make_shared<ui::View>();
    auto view = std::make_shared<ui::View>();
    parent->addSubview(view);
    EXPECT_DOUBLE_EQ(view->alpha(), 0.75);
    EXPECT_EQ(proxy->invocations().size(), 2u);
}

TEST_F(HXAppearanceTest, ObjectsThatAreNotViewsAreStyledByTheirBar) {
    // A non-view with appearance (a bar item) is styled when its bar places it: both kinds of
    // record, each time.
    note(HXAppearance::appearanceForClass(noteClass()), "plain");
    note(HXAppearance::appearanceForClass(noteClass(), {&shelfClass()}), "on shelf");
    auto shelf = std::make_shared<ShelfView>();
    NoteView item;
    HXAppearance::applyTo(item, shelf.get());
    HXAppearance::applyTo(item, nullptr);
    EXPECT_EQ(item.notes, (std::vector<std::string>{"plain", "on shelf", "plain"}));
}

} // namespace
