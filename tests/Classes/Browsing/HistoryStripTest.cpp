// The recently viewed strip: the tilt at the edges, the cell sizes on both frames, the order of
// the items, clearing with and without confirmation, refreshes, the dimmed state and the
// reflection's pixels; with the account's own history list in a real sandbox.

#include "BrowsingFixture.h"

#include "Classes/Browsing/HistoryCollectionViewController.h"
#include "Classes/Browsing/HistoryCollectionViewLayout.h"
#include "Classes/Browsing/HistoryHeaderView.h"
#include "Classes/Browsing/HistoryHeaderViewController.h"
#include "Classes/Browsing/ThumbnailCollectionCell.h"
#include "Classes/Model/QNAccountMediaHistory.h"
#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/Video.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include "Classes/support/AccountsFixture.h"

#include <cmath>
#include <numbers>

using namespace browsingtest;

namespace {

struct HistoryStripAccounts : testsupport::AccountsFixture {
    void TestBody() override {}
    using AccountsFixture::addAccount;
    using AccountsFixture::security;
};

// A strip that notes what its delegate hears and which items its cells were refilled for, and
// draws each item with a picture of its own colour.
class Embedder : public HistoryHeaderViewControllerDelegate {
public:
    std::vector<std::shared_ptr<File>> chosen;
    int cleared = 0;
    void history(HistoryHeaderViewController&, const std::shared_ptr<File>& file) override { chosen.push_back(file); }
    void historyDidClear(HistoryHeaderViewController&) override { ++cleared; }
};

class Strip : public HistoryHeaderViewController {
public:
    using HistoryHeaderViewController::HistoryHeaderViewController;
    std::vector<std::shared_ptr<File>> refilled;
    std::map<const File*, gfx::Image::Ptr> pictures;
    void mediaContentWillUpdateFile(MediaContentViewController&, const std::shared_ptr<File>& file) override {
        refilled.push_back(file);
    }
    gfx::Image::Ptr mediaContentThumbnailForFile(MediaContentViewController& c,
                                                 const std::shared_ptr<File>& file) override {
        auto found = pictures.find(file.get());
        return found != pictures.end() ? found->second : HistoryHeaderViewController::mediaContentThumbnailForFile(c, file);
    }
};

gfx::Image::Ptr historyStripPicture(double r, double g, double b) {
    gfx::beginImageContext({160, 90}, true, 2);
    auto* c = gfx::currentContext();
    c->setFillColor(gfx::Color(r, g, b));
    c->fillRect({0, 0, 160, 90});
    c->setFillColor(gfx::Color(1, 1, 1, 0.3));
    c->fillEllipse({96, 12, 40, 40});
    auto image = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    return image;
}

class HistoryStripTest : public BrowsingTest {
protected:
    HistoryStripTest() {
        account = HistoryStripAccounts::addAccount("Films");
        HistoryStripAccounts::security().setCurrentAccount(account);
        history = account->historyLocal();
        history->setFileSystem(account->fileSystem());
        history->load();
        library = account->fileSystem()->libraryFileStore();
        cache = account->fileSystem()->cacheFileStore();
    }
    ~HistoryStripTest() override {
        HistoryStripAccounts::security().setCurrentAccount(nullptr);
    }

    // Videos played in this order (the last is the newest).
    std::vector<std::shared_ptr<File>> play(std::initializer_list<const char*> names) {
        std::vector<std::shared_ptr<File>> played;
        for (const char* name : names) {
            auto video = std::make_shared<Video>(name, library, cache);
            history->addToHistory(video);
            played.push_back(video);
        }
        return played;
    }
    // The strip shown in a window under a root list's width, after its first appearance.
    std::shared_ptr<Strip> showStrip() {
        auto strip = std::make_shared<Strip>(history);
        strip->setDelegate(embedder);
        strip->view();
        strip->historyHeaderView()->sizeToFit();
        window = makeWindow();
        auto frame = strip->view()->frame();
        frame.size.width = window->bounds().width();
        strip->view()->setFrame(frame);
        window->addSubview(strip->view());
        strip->viewWillAppear(false);
        window->layoutIfNeeded();
        return strip;
    }
    static std::vector<std::string> shownNames(HistoryHeaderViewController& strip) {
        std::vector<std::string> names;
        for (const auto& file : strip.collectionViewController()->files())
            names.push_back(file->displayName().value_or(""));
        return names;
    }

    HistoryStripAccounts accounts;
    std::shared_ptr<QNAccount> account;
    std::shared_ptr<QNAccountMediaHistory> history;
    QNFileSystem::StorePtr library, cache;
    std::shared_ptr<Embedder> embedder = std::make_shared<Embedder>();
    std::shared_ptr<ui::Window> window;
};

// The tilt of an item at x (width w) in a strip 320 wide scrolled to 100.
struct TiltCase {
    const char* what;
    bool pad;
    double x, w;
    double degrees, shift, depth, alpha;
};

TEST_F(HistoryStripTest, ItemsTurnAwayAtTheEdgesInProportionToHowFarTheyWent) {
    const double o = 100, W = 320;
    const TiltCase cases[] = {
        {"half into the left band", false, o - 15 - 45, 116, 25, 17.5, -20, 0.75},
        {"half into the right band", false, o + W + 15 + 45 - 116, 116, -25, -17.5, -20, 0.75},
        {"past the fade distance", false, o - 15 - 400, 116, 50, 35, -40, 0.5},
        {"inside the left margin", false, o - 15, 116, 0, 0, 0, 1},
        {"overlapping the right margin", false, o + W + 15 - 116, 116, 0, 0, 0, 1},
        {"iPad: half into the left band", true, o - 50 - 50, 188, 22.5, 40, -20, 0.75},
        {"iPad: a quarter into the right band", true, o + W + 50 + 25 - 188, 188, -11.25, -20, -10, 0.875},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::CollectionViewLayoutAttributes a;
        a.setFrame({c.x, 0, c.w, 65});
        HistoryCollectionViewLayout::applyTilt(
            a, o, W, c.pad ? HistoryCollectionViewLayout::kPadTilt : HistoryCollectionViewLayout::kPhoneTilt);
        const gfx::Transform3D& m = a.transform3D();
        EXPECT_DOUBLE_EQ(a.alpha(), c.alpha);
        if (c.degrees == 0) {
            EXPECT_TRUE(m.isIdentity());
            continue;
        }
        const double radians = c.degrees / 180 * std::numbers::pi;
        // A turn about the vertical axis, then the shift and the push back, seen in perspective.
        EXPECT_NEAR(m.m11, std::cos(radians), 1e-9);
        EXPECT_NEAR(m.m22, 1, 1e-9);
        EXPECT_NEAR(m.m13, gfx::Transform3D::makeRotation(radians, 0, 1, 0).m13, 1e-9);
        EXPECT_NEAR(m.m41, c.shift, 1e-9);
        EXPECT_NEAR(m.m43, c.depth, 1e-9);
        EXPECT_NEAR(m.m34, -0.002 * std::cos(radians), 1e-9);
        EXPECT_NEAR(m.m44, 1 + c.depth * -0.002, 1e-9);
    }
}

TEST_F(HistoryStripTest, CellsAreSixteenByNineOnBothFramesAndShowTheNewestFirst) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "ipad" : "iphone");
        useFrame(pad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        history->clear();
        play({"first.mp4", "second.mp4", "third.mp4"});
        auto strip = showStrip();
        EXPECT_EQ(strip->view()->frame().height(), pad ? 160 : 105);
        EXPECT_EQ(shownNames(*strip), (std::vector<std::string>{"third", "second", "first"}));
        auto collection = strip->collectionViewController()->collectionView();
        collection->layoutIfNeeded();
        const auto cells = collection->visibleCells();
        ASSERT_EQ(cells.size(), 3u);
        for (const auto& cell : cells) {
            EXPECT_EQ(cell->bounds().size, pad ? gfx::Size(188, 106) : gfx::Size(116, 65));
            auto thumbnail = std::dynamic_pointer_cast<ThumbnailCollectionCell>(cell);
            ASSERT_TRUE(thumbnail);
            EXPECT_EQ(thumbnail->reflectionView()->frame().y(), cell->bounds().height() + 1);
            EXPECT_NEAR(thumbnail->reflectionView()->frame().height(), 0.175 * cell->bounds().height(), 1e-9);
        }
        EXPECT_EQ(collection->layoutAttributesForItemAtIndexPath({0, 0})->frame().origin,
                  pad ? gfx::Point(22, 14) : gfx::Point(11, 0));
        EXPECT_EQ(collection->layoutAttributesForItemAtIndexPath({0, 1})->frame().x(),
                  pad ? 22 + 188 + 22 : 11 + 116 + 11);
        window.reset();
    }
}

TEST_F(HistoryStripTest, OneItemShowsAloneAndNoItemsShowTheEmptyMessage) {
    play({"only.mp4"});
    auto strip = showStrip();
    EXPECT_EQ(shownNames(*strip), (std::vector<std::string>{"only"}));
    auto view = strip->historyHeaderView();
    EXPECT_FALSE(view->emptyView() && view->emptyView()->superview());
    EXPECT_FALSE(view->vignetteView()->isHidden());

    history->clear();
    strip->setNeedsReload();
    strip->viewWillAppear(false);
    ASSERT_TRUE(view->emptyView());
    EXPECT_EQ(view->emptyView()->superview().get(), view.get());
    EXPECT_TRUE(view->clearButtonHidden());
    EXPECT_TRUE(view->vignetteView()->isHidden());
}

TEST_F(HistoryStripTest, ClearingAsksFirstAndTellsTheDelegate) {
    play({"a.mp4", "b.mp4"});
    auto strip = showStrip();

    strip->actionClearHistory();
    auto alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Clear History");
    EXPECT_EQ(alert->message(), "Are you sure you want to clear the history ?");
    alert->buttonAtIndex(0)->sendActionsForControlEvents(ui::ControlEventTouchUpInside); // Cancel
    clock.advance(1);
    pump();
    EXPECT_EQ(history->files().size(), 2u);
    EXPECT_EQ(strip->collectionViewController()->files().size(), 2u);
    EXPECT_EQ(embedder->cleared, 0);

    strip->actionClearHistory();
    alert = MessageAlert::lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Clear");
    alert->buttonAtIndex(1)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    clock.advance(1);
    pump();
    EXPECT_TRUE(history->files().empty());
    EXPECT_TRUE(strip->collectionViewController()->files().empty()) << "the empty state at once";
    ASSERT_TRUE(strip->historyHeaderView()->emptyView());
    EXPECT_TRUE(strip->historyHeaderView()->emptyView()->superview());
    EXPECT_EQ(strip->historyHeaderView()->superview(), window) << "the strip stays in place";
    EXPECT_EQ(embedder->cleared, 1);
    // The stored list went too.
    auto reread = std::make_shared<QNAccountMediaHistory>();
    reread->setHistoryType(QNAccountMediaHistory::kTypeLocal);
    reread->setFileSystem(account->fileSystem());
    reread->load();
    EXPECT_TRUE(reread->files().empty());
}

TEST_F(HistoryStripTest, RefreshesRedrawOnlyTheirOwnItemAndDeletionsWaitForTheNextAppearance) {
    auto played = play({"a.mp4", "b.mp4", "c.mp4"});
    auto strip = showStrip();
    strip->refilled.clear();

    auto stranger = std::make_shared<Video>("elsewhere.mp4", library, cache);
    fnd::NotificationCenter::defaultCenter().post(kRefreshFile, stranger.get());
    EXPECT_TRUE(strip->refilled.empty());

    // Another object for the same file still finds the strip's item.
    auto same = std::make_shared<Video>("b.mp4", library, cache);
    fnd::NotificationCenter::defaultCenter().post(kRefreshFile, same.get());
    ASSERT_EQ(strip->refilled.size(), 1u);
    EXPECT_EQ(strip->refilled[0], played[1]);

    // A deleted item: the history drops it, the strip re-reads at its next appearance.
    std::static_pointer_cast<MediaFile>(played[0])->doDelete();
    pump();
    EXPECT_TRUE(strip->needsReloadOnAppear());
    EXPECT_EQ(strip->collectionViewController()->files().size(), 3u);
    strip->viewWillAppear(false);
    EXPECT_EQ(shownNames(*strip), (std::vector<std::string>{"c", "b"}));
    EXPECT_FALSE(strip->needsReloadOnAppear());
}

TEST_F(HistoryStripTest, TapsGoToTheDelegateAndADisabledStripIsDimmedAndDeaf) {
    auto played = play({"a.mp4", "b.mp4"});
    auto strip = showStrip();
    auto content = strip->collectionViewController();
    content->collectionViewDidSelectItemAtIndexPath(*content->collectionView(), {0, 0});
    ASSERT_EQ(embedder->chosen.size(), 1u);
    EXPECT_EQ(embedder->chosen[0], played[1]) << "the newest is first";

    strip->setIsDisabled(true, true);
    clock.advance(1);
    pump();
    EXPECT_TRUE(strip->isDisabled());
    EXPECT_DOUBLE_EQ(content->view()->alpha(), 0.25);
    EXPECT_FALSE(content->view()->isUserInteractionEnabled());
    strip->setIsDisabled(false, false);
    EXPECT_DOUBLE_EQ(content->view()->alpha(), 1.0);
    EXPECT_TRUE(content->view()->isUserInteractionEnabled());
}

TEST_F(HistoryStripTest, HistoryDisabledForTheAccountHidesTheStrip) {
    auto strip = std::make_shared<HistoryHeaderViewController>(history);
    EXPECT_TRUE(strip->shouldBeVisible());
    account->setHistoryDisabled(true);
    EXPECT_FALSE(strip->shouldBeVisible());
}

TEST_F(HistoryStripTest, AFadingCellDarkensInsteadOfTurningTransparent) {
    auto cell = std::make_shared<ThumbnailCollectionCell>(gfx::Rect{0, 0, 116, 65});
    ui::CollectionViewLayoutAttributes a;
    a.setFrame({0, 0, 116, 65});
    a.setAlpha(0.75);
    cell->applyLayoutAttributes(a);
    EXPECT_DOUBLE_EQ(cell->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(cell->tintView()->alpha(), 0.25);
    a.setAlpha(1.0);
    cell->applyLayoutAttributes(a);
    EXPECT_DOUBLE_EQ(cell->tintView()->alpha(), 0.0);
}

TEST_F(HistoryStripTest, TheReflectionMirrorsTheCellsFootAndFadesAway) {
    auto cell = std::make_shared<ThumbnailCollectionCell>(gfx::Rect{0, 0, 116, 65});
    // Red above, blue along the foot: the reflection starts with the foot.
    gfx::beginImageContext({116, 65}, true, 2);
    auto* c = gfx::currentContext();
    c->setFillColor(gfx::Color(1, 0, 0));
    c->fillRect({0, 0, 116, 40});
    c->setFillColor(gfx::Color(0, 0, 1));
    c->fillRect({0, 40, 116, 25});
    auto image = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    cell->thumbnailView()->setImage(image);
    cell->textLabel()->setText("");
    cell->layoutNow();
    cell->updateReflection();
    auto reflection = cell->reflectionView()->image();
    ASSERT_TRUE(reflection);
    auto bitmap = reflection->bitmap();
    ASSERT_TRUE(bitmap);
    const int w = bitmap->width(), h = bitmap->height();
    EXPECT_EQ(h, int(std::lround(0.175 * 65 * 2)));
    const auto top = bitmap->pixel(w / 2, 0);
    const auto bottom = bitmap->pixel(w / 2, h - 1);
    EXPECT_GT(top.a, 230) << "opaque under the cell";
    EXPECT_GT(top.b, top.r) << "the foot of the cell comes first";
    EXPECT_LT(bottom.a, 25) << "gone at the far edge";
    EXPECT_DOUBLE_EQ(cell->reflectionView()->alpha(), 0.2);
}

TEST_F(HistoryStripTest, Screenshots) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "ipad" : "iphone");
        useFrame(pad ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        history->clear();
        auto played = play({"Birthday.mov", "Surf lesson.mp4", "Concert in the park.m4v", "Harbour.mp4",
                            "Kite festival.mov", "Lecture on tides.mp4", "Market.mp4", "Bridge.mov"});
        auto strip = std::make_shared<Strip>(history);
        const double colours[][3] = {{0.93, 0.62, 0.35}, {0.36, 0.62, 0.85}, {0.42, 0.74, 0.55},
                                     {0.86, 0.45, 0.52}, {0.62, 0.52, 0.85}, {0.95, 0.80, 0.40}};
        for (std::size_t i = 0; i < played.size(); ++i)
            strip->pictures[played[i].get()] = historyStripPicture(colours[i % 6][0], colours[i % 6][1], colours[i % 6][2]);
        strip->setDelegate(embedder);
        strip->view();
        strip->historyHeaderView()->sizeToFit();
        window = makeWindow();
        window->setBackgroundColor(HXThemeManager::defaultManager().currentTheme()->colorForConstant("BackgroundColor"));
        auto frame = strip->view()->frame();
        frame.origin.y = 64;
        frame.size.width = window->bounds().width();
        strip->view()->setFrame(frame);
        window->addSubview(strip->view());
        strip->viewWillAppear(false);
        auto collection = strip->collectionViewController()->collectionView();
        collection->setContentOffset({pad ? 120.0 : 90.0, 0});
        window->layoutIfNeeded();
        backend::Headless headless;
        EXPECT_TRUE(headless.writePNG(
            (testsupport::screenshotFolder("root-list") / (std::string("strip-") + (pad ? "ipad" : "iphone") + ".png"))
                .string()));
        // Something turned away at the left edge.
        auto first = collection->layoutAttributesForItemAtIndexPath({0, 0});
        EXPECT_FALSE(first->transform3D().isIdentity());
        window.reset();
    }
}

} // namespace
