// The modal viewer driven by touches on the headless screen, as a user pages through photos: each
// page shows its photo centred, and a double-tap zoom and back leaves it where it was.

#include "ViewerFixture.h"

#include "Platform/Backend/Headless.h"

#include "support/Screenshots.h"

using namespace viewertest;

namespace {

class ViewerPagingTest : public ViewerTest {
protected:
    // The photo of page `index` fills the screen's width and sits in the middle of its height:
    // its colour above and below the middle, none at the very top.
    void expectCentred(int index, const std::string& when) {
        settle();
        window->layoutIfNeeded();
        auto shot = headless.screenshot();
        ASSERT_TRUE(shot);
        std::string name = when;
        std::replace(name.begin(), name.end(), ' ', '-');
        headless.writePNG((testsupport::screenshotFolder("viewer-paging") / (name + ".png")).string());
        // The viewer's own area, below the status bar.
        const ui::Rect b = viewer->view()->convertRectToView(viewer->view()->bounds(), nullptr);
        const double photoHeight = b.width() * 1200 / 1600;
        const double top = b.minY() + (b.height() - photoHeight) / 2;
        auto isPhoto = [&](double y) {
            const gfx::Pixel p = testsupport::pixelAt(*shot, b.midX(), y);
            const gfx::Color c = colour(index);
            return std::abs(p.r - c.red() * 255) < 12 && std::abs(p.g - c.green() * 255) < 12 &&
                   std::abs(p.b - c.blue() * 255) < 12;
        };
        EXPECT_TRUE(isPhoto(top + 4)) << when << ": the photo's top edge";
        EXPECT_TRUE(isPhoto(top + photoHeight - 4)) << when << ": the photo's bottom edge";
        EXPECT_FALSE(isPhoto(top - 8)) << when << ": nothing of it above";
        EXPECT_FALSE(isPhoto(top + photoHeight + 8)) << when << ": nothing of it below";
    }
    void swipeLeft() {
        const ui::Rect b = window->bounds();
        headless.drag({b.width() - 30, b.midY()}, {30, b.midY()}, 10, 0.2);
        clock->advance(1.0);
        settle();
    }

    backend::Headless headless;
};

TEST_F(ViewerPagingTest, PagedPhotosAreCentredAndAZoomBackLeavesThemInPlace) {
    makePhotos(4);
    openModal(0);
    clock->advance(1.0);
    EXPECT_FALSE(toolbar->items().empty()) << "the viewer's toolbar has its buttons";
    expectCentred(0, "opened");
    for (int page = 1; page < 4; ++page) {
        swipeLeft();
        ASSERT_EQ(viewer->currentIndex(), page);
        expectCentred(page, "paged to " + std::to_string(page));
    }
    const ui::Rect b = window->bounds();
    headless.tap({b.midX(), b.midY()}, 2);
    clock->advance(1.0);
    settle();
    ASSERT_GT(show()->currentImageView()->zoomScale(), 1.0) << "a double tap zooms in";
    headless.tap({b.midX(), b.midY()}, 2);
    clock->advance(1.0);
    settle();
    ASSERT_EQ(show()->currentImageView()->zoomScale(), 1.0);
    expectCentred(3, "zoomed back");
}

} // namespace
