// The three import status views.
#include "Classes/Import/ImportStatusPanelView.h"
#include "Classes/Import/ImportStatusToolbarView.h"
#include "Classes/Import/ImportStatusView.h"
#include "Classes/Import/UINavigationBar+CustomNavBar.h"
#include "External/libraries/HXUI/CustomProgressView.h"
#include "ImportFixture.h"
#include "Platform/UIKit/NavigationBarDrawing.h"

namespace importtest {
namespace {

class ImportStatusViewsTest : public ImportTest {};

TEST_F(ImportStatusViewsTest, ThePanelSwapsItsIdleMessageForTheBar) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "iPad" : "iPhone");
        useFrame(tablet ? fnd::InterfaceIdiom::Pad : fnd::InterfaceIdiom::Phone);
        auto panel = std::make_shared<ImportStatusPanelView>(gfx::Rect{0, 0, 320, 64});
        panel->layoutIfNeeded();
        EXPECT_EQ(panel->importLabel()->text(), fnd::localized("Waiting for upload"));
        EXPECT_EQ(panel->importLabel()->alpha(), 1);
        EXPECT_EQ(panel->progressView()->alpha(), 0);
        EXPECT_EQ(panel->statusLabel()->alpha(), 0);
        EXPECT_EQ(panel->activityIndicator()->alpha(), 0);
        EXPECT_EQ(panel->activityIndicatorBackground() != nullptr, tablet);
        // Bar at (40, 14) of 240 × 21 for a 64-point panel; the status line over it.
        EXPECT_EQ(panel->progressView()->frame(), (gfx::Rect{40, 14, 240, 21}));
        EXPECT_EQ(panel->statusLabel()->frame(), (gfx::Rect{0, 14, 320, 20}));
        panel->setIsImporting(true, false);
        EXPECT_EQ(panel->importLabel()->alpha(), 0);
        EXPECT_EQ(panel->progressView()->alpha(), 1);
        EXPECT_EQ(panel->progressShadowView()->alpha(), 1);
        panel->setIsBusy(true, false);
        EXPECT_EQ(panel->activityIndicator()->alpha(), 1);
        EXPECT_TRUE(panel->activityIndicator()->isAnimating());
    }
}

TEST_F(ImportStatusViewsTest, TheToolbarStatusMakesItsViewsOnFirstUse) {
    auto status = std::make_shared<ImportStatusToolbarView>(gfx::Rect{0, 0, 200, 44});
    status->show(true, false);
    EXPECT_TRUE(status->isShowing());
    EXPECT_FALSE(status->label()) << "no views before any progress";
    status->show(true, true); // a second request does nothing
    EXPECT_TRUE(status->isShowing());

    status->setProgress(0, true, "Waiting for upload", false);
    ASSERT_TRUE(status->label());
    EXPECT_FALSE(status->activityIndicator()->isAnimating());
    EXPECT_EQ(status->progressBar()->alpha(), 0);
    const gfx::Rect alone = status->label()->frame();
    EXPECT_NEAR(alone.midX(), 100, 1) << "the text centred alone";

    status->setProgress(0.5, true, "Waiting for upload", false);
    EXPECT_TRUE(status->activityIndicator()->isAnimating());
    EXPECT_LT(status->activityIndicator()->frame().maxX(), status->label()->frame().maxX());
    EXPECT_EQ(status->activityIndicator()->frame().origin.x + status->activityIndicator()->frame().width(),
              status->label()->frame().origin.x) << "the spinner left of the text";

    status->setProgress(0.8, false, "2 of 3", true);
    EXPECT_TRUE(status->showsProgress());
    status->setProgress(0.3, false, "2 of 3", true);
    EXPECT_EQ(status->progressBar()->progress(), 0.3) << "a bar going down jumps";
    settle();
    EXPECT_EQ(status->progressBar()->alpha(), 1);
    EXPECT_GT(status->progressBar()->frame().origin.y, status->label()->frame().origin.y);
}

TEST_F(ImportStatusViewsTest, ThePlainStatusShowsNoProgressForNothingToCopy) {
    auto status = std::make_shared<ImportStatusView>(gfx::Rect{0, 0, 300, 60});
    status->setDoneImportSize(10);
    EXPECT_EQ(status->progressBar()->progress(), 0) << "no total yet: no division by it";
    status->setTotalImportSize(std::int64_t{6} << 30); // 6 GiB: past 32 bits
    status->setDoneImportSize(std::int64_t{3} << 30);
    EXPECT_FLOAT_EQ(static_cast<float>(status->progressBar()->progress()), 0.5f);
    status->layoutIfNeeded();
    EXPECT_EQ(status->progressBar()->frame().width(), 255);
    EXPECT_EQ(status->progressBar()->center(), (gfx::Point{150, 50}));
}

} // namespace
} // namespace importtest

namespace importtest {
namespace {

TEST_F(ImportStatusViewsTest, TheImportBarDrawingIsUsedOnlyBeforeSystemFive) {
    // The application links the drawing whole, which installs it; a test program installs it itself.
    ui::NavigationBarDrawing::setHook(&CustomNavBar::drawRect);
    auto configuration = fnd::DeviceConfiguration::forIdiom(fnd::InterfaceIdiom::Phone);
    for (const auto& [version, used] : std::vector<std::pair<std::string, bool>>{{"4.3", true}, {"5.0", false}, {"6.1", false}}) {
        configuration.systemVersion = version;
        fnd::Device::configure(configuration);
        EXPECT_EQ(ui::NavigationBarDrawing::activeHook() != nullptr, used) << version;
    }
}

} // namespace
} // namespace importtest
