// Searching a folder screen: the folder scope (case ignored, display names, at most 51 matches),
// the global scope (file names of the whole store as find sees them, one walk per pause in
// typing, stale jobs leaving no trace, released screens ending their jobs), the scope bar, the
// bars hidden on the iPhone, the order of the search notifications, and the screens drawn.

#include "SafeMediaFixture.h"

#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/SearchDisplayController.h"
#include "Classes/Browsing/SearchResultsViewController.h"
#include "Classes/Browsing/UISpinnerSearchBar.h"
#include "Classes/Info Slides/EmptyMessageView.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TextField.h"
#include "support/MainLoopWaits.h"
#include "support/ScreenChecks.h"

#include <algorithm>
#include <cstdio>
#include <set>

using namespace safemediatest;

namespace {

class FolderOnlyScreen : public StatefulScreen {
public:
    explicit FolderOnlyScreen(const std::shared_ptr<Folder>& folder) : StatefulScreen(folder) {
        auto capabilities = this->capabilities();
        capabilities.searchGlobal = false;
        setCapabilities(std::move(capabilities));
    }
};

class SearchTest : public SafeMediaTest {
protected:
    ~SearchTest() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        ui::Keyboard::resetForTesting();
    }

    static std::shared_ptr<UISpinnerSearchBar> bar(const std::shared_ptr<SafeMediaViewController>& screen) {
        return screen->mediaSearch().searchDisplayController() ? screen->mediaSearch().searchDisplayController()->searchBar() : nullptr;
    }
    static std::shared_ptr<SearchResultsViewController>
    results(const std::shared_ptr<SafeMediaViewController>& s) {
        return std::dynamic_pointer_cast<SearchResultsViewController>(s->mediaSearch().searchResultsViewController());
    }
    // The user taps the bar: the search begins.
    void begin(const std::shared_ptr<SafeMediaViewController>& screen) {
        auto b = bar(screen);
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->becomeFirstResponder());
        settle();
    }
    static void type(const std::shared_ptr<SafeMediaViewController>& screen, const std::string& keys) {
        for (char key : keys)
            bar(screen)->searchField()->insertText(std::string(1, key));
    }
    static void pickScope(const std::shared_ptr<SafeMediaViewController>& screen, int index) {
        auto scope = bar(screen)->scopeBar();
        ASSERT_TRUE(scope);
        scope->setSelectedSegmentIndex(index);
        scope->sendActionsForControlEvents(ui::ControlEventValueChanged);
    }
    // Time passes while the global job waits out its pause and walks; the main thread takes its
    // hand-back. Ends once `done` holds: after four seconds of the clock, the loop turns with the
    // clock standing, however long the walk takes on a loaded machine.
    bool runGlobal(const std::function<bool()>& done) {
        for (int i = 0; i < 40 && !done(); ++i) {
            clock.advance(0.1);
            fnd::RunLoop::main().runUntil(done, 0.2);
        }
        return testsupport::turnMainLoopUntil(done);
    }
    int observe(const std::string& name) {
        auto count = std::make_shared<int>(0);
        counters.push_back(count);
        fnd::NotificationCenter::defaultCenter().addObserver(this, name, nullptr,
                                                             [this, count, name](const fnd::Notification&) {
                                                                 ++*count;
                                                                 order.push_back(name);
                                                             });
        return int(counters.size()) - 1;
    }
    static std::vector<std::string> names(const MediaViewController::FileList& files) {
        std::vector<std::string> out;
        for (const auto& f : files)
            out.push_back(f->filename().value_or(""));
        return out;
    }

    std::vector<std::shared_ptr<int>> counters;
    std::vector<std::string> order;
};

} // namespace

TEST_F(SearchTest, TheFolderScopeMatchesDisplayNamesIgnoringCaseAndStopsAt51) {
    auto big = makeFolder("Big");
    for (int i = 0; i < 200; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Big/a%03d.jpg", i);
        fnd::FileManager::writeData(libraryPath(name), std::string_view("x"), false);
    }
    fnd::FileManager::writeData(libraryPath("Big/zebra.jpg"), std::string_view("x"), false);
    auto screen = open(big);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    ASSERT_EQ(screen->listing().files().size(), 201u);
    begin(screen);
    auto found = results(screen);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->view()->isHidden()) << "no term yet: the dimmed content shows";

    struct Case {
        std::string term;
        std::size_t count;
        std::string first;
    };
    for (const auto& c : std::vector<Case>{{"A", 51, "a000.jpg"}, {"ZEB", 1, "zebra.jpg"}, {"jpg", 0, ""}}) {
        SCOPED_TRACE(c.term);
        bar(screen)->setText({});
        type(screen, c.term);
        EXPECT_EQ(found->searchTerm(), c.term);
        EXPECT_FALSE(found->view()->isHidden());
        ASSERT_EQ(found->listing().files().size(), c.count);
        if (c.count) {
            EXPECT_EQ(names(found->listing().files()).front(), c.first);
        }
        if (c.count == 51) {
            EXPECT_EQ(names(found->listing().files()).back(), "a050.jpg") << "the first 51 in the screen's order";
        }
        auto message = std::dynamic_pointer_cast<EmptyMessageView>(found->loadingViews().messageView());
        EXPECT_EQ(message != nullptr, c.count == 0);
        if (message) {
            EXPECT_EQ(message->title(), "No Results");
        }
    }
}

TEST_F(SearchTest, TheGlobalScopeFindsWhatFindFindsWithOneWalkPerPause) {
    auto trip = makeFolder("Trip", 3);
    fnd::FileManager::createDirectory(libraryPath("Trip/Beach Days"), true);
    fnd::FileManager::createDirectory(libraryPath("Other/Deep"), true);
    for (const char* name : {"Trip/beach1.jpg", "Trip/Beach Days/BEACH2.JPG", "Other/Deep/sunny-beach.png",
                             "Other/.beach-hidden.jpg", "Other/mountain.jpg"})
        fnd::FileManager::writeData(libraryPath(name), std::string_view("x"), false);
    fileSystem->reloadLocalRootFolders();
    auto screen = open(trip);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    begin(screen);
    const int changed = observe(SearchResultsViewController::kChangedSearchNotification);
    auto found = results(screen);
    ASSERT_TRUE(found);
    ASSERT_TRUE(bar(screen)->scopeBar());
    EXPECT_EQ(bar(screen)->scopeButtonTitles(), (std::vector<std::string>{"Folder", "All Local"}));
    pickScope(screen, 1);
    EXPECT_EQ(found->mode(), SearchResultsViewController::ModeGlobal);
    const int afterScope = *counters[changed];

    // Three keystrokes inside the pause: one walk, for the whole term.
    type(screen, "Bea");
    EXPECT_TRUE(found->searching());
    EXPECT_EQ(bar(screen)->searchField()->leftView(), bar(screen)->spinner())
        << "the spinner replaces the magnifier";
    ASSERT_TRUE(runGlobal([&] { return !found->searching(); }));
    EXPECT_EQ(*counters[changed] - afterScope, 3 + 1) << "three keystrokes and one hand-back";
    EXPECT_EQ(bar(screen)->searchField()->leftView(), bar(screen)->iconView());

    // The same items find lists (by whole file name, any case), hidden ones left out.
    std::set<std::string> expected;
    const std::string root = library->fsPath();
    if (FILE* pipe = ::popen(("find '" + root + "' -mindepth 1 -iname '*bea*'").c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string path(line);
            path = path.substr(root.size() + 1, path.size() - root.size() - 2);
            if (fnd::text::lastPathComponent(path).front() != '.') expected.insert(path);
        }
        ::pclose(pipe);
    }
    std::set<std::string> got;
    for (const auto& f : found->listing().files())
        got.insert(f->relativePath());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.size(), 4u);

    // Back to the folder scope while a global job waits: its results never show.
    bar(screen)->searchField()->insertText("c");
    pickScope(screen, 0);
    EXPECT_EQ(found->mode(), SearchResultsViewController::ModeFolder);
    const auto local = names(found->listing().files());
    EXPECT_EQ(local, (std::vector<std::string>{"Beach Days", "beach1.jpg"})) << "the folder's own matches";
    const int before = *counters[changed];
    for (int i = 0; i < 10; ++i) {
        clock.advance(0.1);
        fnd::RunLoop::main().runUntil([] { return false; }, 0.02);
    }
    EXPECT_EQ(*counters[changed], before);
    EXPECT_EQ(names(found->listing().files()), local);
}

TEST_F(SearchTest, AReleasedResultsScreenEndsItsJobAndANewOneSearchesCleanly) {
    auto trip = makeFolder("Trip", 30);
    auto screen = open(trip);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    for (int round = 0; round < 3; ++round) {
        begin(screen);
        auto found = results(screen);
        ASSERT_TRUE(found);
        pickScope(screen, 1);
        type(screen, "p");
        std::weak_ptr<SearchResultsViewController> gone = found;
        found.reset();
        // Ends at once, while the job still waits: the screen goes, its job ends quietly.
        screen->mediaSearch().searchDisplayController()->setActive(false, false);
        EXPECT_TRUE(gone.expired());
        clock.advance(0.1);
    }
    begin(screen);
    auto found = results(screen);
    pickScope(screen, 1);
    type(screen, "p1");
    ASSERT_TRUE(runGlobal([&] { return !found->searching(); }));
    EXPECT_EQ(found->listing().files().size(), 11u); // p1, p10 ... p19
}

TEST_F(SearchTest, TheScopeKeptFromAnEarlierSearchIsTheOneSearched) {
    auto trip = makeFolder("Trip", 2);
    fnd::FileManager::createDirectory(libraryPath("Other"), true);
    fnd::FileManager::writeData(libraryPath("Other/p-elsewhere.jpg"), std::string_view("x"), false);
    fileSystem->reloadLocalRootFolders();
    auto screen = open(trip);
    screen->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    begin(screen);
    pickScope(screen, 1);
    screen->mediaSearch().searchDisplayController()->setActive(false, false);

    // The bar shows the store-wide scope again; the new results search the store, not the folder.
    begin(screen);
    auto found = results(screen);
    ASSERT_TRUE(found);
    ASSERT_EQ(bar(screen)->selectedScopeButtonIndex(), 1);
    EXPECT_EQ(found->mode(), SearchResultsViewController::ModeGlobal);
    type(screen, "elsewhere");
    ASSERT_TRUE(runGlobal([&] { return !found->searching(); }));
    EXPECT_EQ(names(found->listing().files()), (std::vector<std::string>{"p-elsewhere.jpg"}));

    // Back to the folder scope, and the next search starts there.
    pickScope(screen, 0);
    screen->mediaSearch().searchDisplayController()->setActive(false, false);
    begin(screen);
    ASSERT_TRUE(results(screen));
    EXPECT_EQ(results(screen)->mode(), SearchResultsViewController::ModeFolder);
}

TEST_F(SearchTest, BarsNotificationsAndEndingWithoutAnimation) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "iPad" : "iPhone");
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        auto screen = open(makeFolder(tablet ? "Pad Trip" : "Trip", 3));
        screen->setViewStyle(MediaViewController::ViewStyleList);
        settle();
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen->navigationController());
        ASSERT_TRUE(nav);
        order.clear();
        for (const char* name : {SearchDisplayController::kEnteredSearchBarNotification,
                                 MediaViewController::kStartedSearchNotification,
                                 SearchResultsViewController::kChangedSearchNotification,
                                 MediaViewController::kEndedSearchNotification})
            observe(name);

        begin(screen);
        EXPECT_TRUE(screen->mediaSearch().searchDisplayController()->isActive());
        EXPECT_EQ(nav->isNavigationBarHidden(), !tablet) << "bars give way on the iPhone only";
        if (!tablet) {
            EXPECT_TRUE(nav->isToolbarHidden());
        }
        // The bar sits at the top of the content, the results right under it.
        const auto scroll = screen->presentation().listViewController()->tableView();
        const auto barInList =
            bar(screen)->convertRectToView(bar(screen)->bounds(), scroll->superview().get());
        EXPECT_EQ(barInList.y(), scroll->frame().y());
        const auto barInScreen = bar(screen)->convertRectToView(bar(screen)->bounds(), screen->view().get());
        EXPECT_EQ(screen->mediaSearch().searchResultsViewController()->view()->frame().y(), barInScreen.maxY());
        EXPECT_TRUE(bar(screen)->showsCancelButton());
        EXPECT_TRUE(screen->mediaSearch().searchDisplayController()->backgroundDismissButton()->superview());
        EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents())
            << "the settle is over";
        type(screen, "p");
        // The search key only takes the keyboard away.
        bar(screen)->searchField()->insertText("\n");
        EXPECT_TRUE(screen->mediaSearch().searchDisplayController()->isActive());
        EXPECT_FALSE(bar(screen)->searchField()->isFirstResponder());
        EXPECT_TRUE(bar(screen)->cancelButton()->isEnabled());

        screen->mediaSearch().searchDisplayController()->setActive(false, false);
        // Everything has ended before the call returned.
        EXPECT_FALSE(screen->mediaSearch().searchResultsViewController());
        EXPECT_FALSE(screen->mediaSearch().searchDisplayController()->displayController());
        EXPECT_FALSE(nav->isNavigationBarHidden());
        // The search starts as the bar is entered, so "started" comes first.
        EXPECT_EQ(order,
                  (std::vector<std::string>{"kStartedSearchNotification", "kEnteredSearchBarNotification",
                                            "kChangedSearchNotification", "kEndedSearchNotification"}));
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        settle();
    }

    // A screen that cannot search the store shows no scope bar.
    auto folderOnly = std::make_shared<FolderOnlyScreen>(makeFolder("Plain", 2));
    folderOnly->setFileSystemTypes(SafeMediaViewController::kFileSystemLocal);
    show(folderOnly);
    folderOnly->setViewStyle(MediaViewController::ViewStyleList);
    settle();
    begin(folderOnly);
    EXPECT_TRUE(bar(folderOnly)->scopeButtonTitles().empty());
    EXPECT_FALSE(bar(folderOnly)->scopeBar());
    // The Cancel button ends it, animated.
    bar(folderOnly)->cancelButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    EXPECT_FALSE(folderOnly->mediaSearch().searchDisplayController()->isActive());
    EXPECT_FALSE(folderOnly->mediaSearch().searchResultsViewController());
}

TEST_F(SearchTest, SearchScreenshots) {
    for (bool tablet : {false, true}) {
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        const std::string name = tablet ? "Pad Summer" : "Summer";
        auto folder = makeFolder(name);
        for (int i = 0; i < 6; ++i)
            fnd::FileManager::copyItem(
                makePicture("s" + std::to_string(i) + ".jpg", 320, 240, "-swirl " + std::to_string(70 * i)),
                libraryPath(name + "/" + (i % 2 ? "Harbour " : "Beach ") + std::to_string(i) + ".jpg"));
        auto screen = open(folder);
        screen->setTitle("Summer");
        screen->setViewStyle(MediaViewController::ViewStyleList);
        settle();
        begin(screen);
        type(screen, "beach");
        settle();
        auto shot = write("search-results-" + frameName());
        // The three beaches in the results' rows over the screen, their pictures and names drawn.
        auto found = results(screen);
        ASSERT_TRUE(found);
        auto listed = names(found->listing().files());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<std::string>{"Beach 0.jpg", "Beach 2.jpg", "Beach 4.jpg"}));
        EXPECT_TRUE(testsupport::showsOnScreen(*found->view()));
        EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(*found->view())), 24)
            << "the rows' thumbnails and names";
        EXPECT_TRUE(testsupport::showsOnScreen(*bar(screen))) << "the search bar stays above them";

        type(screen, "zz");
        settle();
        shot = write("search-no-results-" + frameName());
        EXPECT_TRUE(found->listing().files().empty());
        auto message = std::dynamic_pointer_cast<EmptyMessageView>(found->loadingViews().messageView());
        ASSERT_TRUE(message);
        EXPECT_EQ(message->titleLabel()->text(), "No Results");
        EXPECT_TRUE(testsupport::showsOnScreen(*message->titleLabel()));
        EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(*message->titleLabel())), 3)
            << "the title's letters";
        screen->mediaSearch().searchDisplayController()->setActive(false, false);
        settle();
    }
}
