// The custom thumbnail chooser on a real vault item: what Done, Remove and Cancel write, the
// header's geometry on both frames, the badge after the zoom, and the pictures of its sources.
#include "ThumbnailChooserFixture.h"

namespace choosertest {
namespace {

TEST_F(ThumbnailChooserTest, DoneRemoveAndCancelWriteWhatTheUserChose) {
    auto item = addPicture("Trips", "beach.png");
    auto other = addPicture("Trips", "hills.png", "-negate");
    ASSERT_TRUE(item && other);
    const auto generated = item->getThumbnailImage();
    ASSERT_TRUE(generated);

    // Done at once: the present thumbnail becomes the custom one.
    present(item);
    EXPECT_TRUE(samePicture(chooser->headerView()->image(), generated));
    EXPECT_EQ(chooser->headerView()->accessoryType(), ImageImportHeaderView::kAccessoryNone);
    chooser->done();
    EXPECT_EQ(owner->done, 1);
    EXPECT_TRUE(item->hasCustomThumbnail());
    EXPECT_TRUE(samePicture(item->getThumbnailImage(), generated));
    root->dismissViewControllerAnimated(false);

    // Remove, then a pick, then Done: the pick is stored.
    present(item);
    EXPECT_EQ(chooser->headerView()->accessoryType(), ImageImportHeaderView::kAccessoryRemove);
    chooser->imageImportHeaderDidSelectAccessory(*chooser->headerView());
    const auto pick = other->getThumbnailImage();
    chooser->imageImageSourceDidPickImage(pick);
    chooser->done();
    EXPECT_TRUE(item->hasCustomThumbnail());
    EXPECT_TRUE(samePicture(item->getThumbnailImage(), pick));
    root->dismissViewControllerAnimated(false);

    // Remove, then Cancel: nothing is written and the header shows what the item keeps.
    present(item);
    chooser->imageImportHeaderDidSelectAccessory(*chooser->headerView());
    EXPECT_FALSE(chooser->selectedImage());
    chooser->cancel();
    EXPECT_EQ(owner->cancelled, 1);
    EXPECT_TRUE(item->hasCustomThumbnail());
    EXPECT_TRUE(samePicture(item->getThumbnailImage(), pick));
    EXPECT_TRUE(samePicture(chooser->headerView()->image(), pick));
    root->dismissViewControllerAnimated(false);

    // A pick of no picture changes nothing; Remove then Done clears the custom thumbnail.
    present(item);
    chooser->imageImageSourceDidPickImage(nullptr);
    EXPECT_TRUE(samePicture(chooser->headerView()->image(), pick));
    chooser->imageImportHeaderDidSelectAccessory(*chooser->headerView());
    chooser->imageImageSourceDidPickImage(nullptr);
    chooser->done();
    EXPECT_FALSE(item->hasCustomThumbnail());
    EXPECT_TRUE(samePicture(item->getThumbnailImage(), generated));
}

TEST_F(ThumbnailChooserTest, DoneLeavesACustomThumbnailThatIsNotAtHand) {
    auto item = addPicture("Trips", "beach.png");
    ASSERT_TRUE(item);
    item->setCustomThumbnailImage(item->getThumbnailImage());
    ASSERT_TRUE(waitForQueueIdle());
    // The thumbnail is not on the device now (as for an item still in the cloud): the header is
    // empty, and Done without Remove must not clear what the user once chose.
    item->clearThumbnail();
    restartProcessor(true);
    present(item);
    ASSERT_FALSE(chooser->selectedImage());
    chooser->done();
    EXPECT_TRUE(item->hasCustomThumbnail());
}

TEST_F(ThumbnailChooserTest, TheHeaderFitsTheTappedThumbnailOnBothFrames) {
    struct Case {
        fnd::InterfaceIdiom idiom;
        double thumbnailHeight, scale, headerY, headerHeight, margin, font, rootWidth;
    };
    const Case cases[] = {
        {fnd::InterfaceIdiom::Phone, 200, 0.35, 20, 80, 10, 15, 280},
        {fnd::InterfaceIdiom::Phone, 60, 1, 20, 80, 10, 15, 280},
        {fnd::InterfaceIdiom::Pad, 60, 1, 0, 120, 15, 20, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thumbnailHeight);
        if (chooser) root->dismissViewControllerAnimated(false);
        useFrame(c.idiom);
        auto item = addPicture("Trips", "p" + std::to_string(int(c.thumbnailHeight)) + ".png");
        present(item, false, c.thumbnailHeight);
        const auto& header = chooser->headerView();
        EXPECT_NEAR(header->thumbContainer()->transform().a, c.scale, 1e-9);
        EXPECT_EQ(header->frame(), gfx::Rect(0, c.headerY, chooser->view()->bounds().width(), c.headerHeight));
        EXPECT_EQ(header->imageView()->frame().x(), c.margin);
        EXPECT_NEAR(header->imageView()->frame().width(), thumbnail->frame().width(), 0.5);
        EXPECT_EQ(header->imageView()->frame().height(), thumbnail->frame().height());
        EXPECT_DOUBLE_EQ(header->titleLabel()->font()->pointSize(), c.font);
        EXPECT_EQ(header->title(), item->name().value_or("?"));
        EXPECT_EQ(chooser->navBarYOffset(), c.headerHeight);
        // The root layer fills the chooser (at most its configured width of 280 or 600 points).
        ASSERT_FALSE(chooser->layeredViewControllers().empty());
        EXPECT_LE(chooser->layeredViewControllers().front()->view()->frame().width(), c.rootWidth > 300 ? 600 : 320);
        // The scaled thumbnail stays centred in the header.
        const gfx::Rect shown = header->thumbContainer()->frame();
        EXPECT_NEAR(shown.midY(), c.headerHeight / 2, 1e-9);
    }
}

TEST_F(ThumbnailChooserTest, TheBadgeShowsOnlyOnceTheZoomHasEnded) {
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        if (chooser && root) root->dismissViewControllerAnimated(false);
        chooser.reset();
        window.reset();
        useFrame(idiom);
        auto item = addPicture("Trips", pad() ? "shore.png" : "beach.png");
        item->setCustomThumbnailImage(item->getThumbnailImage());
        openRoot();
        thumbnail->setImage(item->getThumbnailImage());
        chooser = MediaThumbnailImportViewController::make(sourcesFor(*item));
        chooser->setImportDelegate(owner);
        chooser->setMediaFile(item);
        chooser->setSourceFramedImageView(thumbnail);
        chooser->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        transition = std::make_shared<ThumbnailModalTransitionViewController>(chooser, thumbnail);
        transition->setAnimationStyle(0);
        transition->showAnimated(true);
        const auto& badge = chooser->headerView()->imageAccessoryButton();
        fnd::RunLoop::main().runPending();
        clock.advance(0.2);
        EXPECT_DOUBLE_EQ(badge->alpha(), 0);
        shoot("zoom-in-flight");
        clock.advance(0.25); // the zoom has ended
        fnd::RunLoop::main().runPending();
        EXPECT_DOUBLE_EQ(badge->alpha(), 1);
        settle(0.3);
        EXPECT_DOUBLE_EQ(badge->layer()->presentationLayer()->opacity(), 1);
        std::weak_ptr<ThumbnailModalTransitionViewController> weak = transition;
        transition->hideAnimated(true, {});
        transition.reset();
        settle(0.5);
        EXPECT_TRUE(weak.expired());
    }
}

TEST_F(ThumbnailChooserTest, Screenshots) {
    // Each shot shows the header with the video's name and thumbnail, and the chosen source's
    // pictures under it.
    auto showsSource = [this](const gfx::Image::Ptr& shot, std::size_t source, const MediaFile& item) {
        SCOPED_TRACE("source " + std::to_string(source) + " on " + frameName());
        const auto& header = chooser->headerView();
        EXPECT_EQ(header->titleLabel()->text(), item.name().value_or("?"));
        EXPECT_TRUE(testsupport::showsOnScreen(*header->titleLabel()));
        EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(*header->titleLabel())), 3) << "its letters";
        EXPECT_TRUE(testsupport::showsOnScreen(*header->imageView()));
        EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(*header->imageView())), 3) << "the thumbnail";
        const auto& segments = chooser->segmentedController();
        ASSERT_LT(source, chooser->sourceControllers().size());
        EXPECT_EQ(segments->selectedIndex(), int(source));
        const auto& content = *segments->contentView();
        EXPECT_TRUE(testsupport::showsOnScreen(content));
        EXPECT_GE(testsupport::coloursIn(*shot, testsupport::areaOnScreen(content)), 6) << "the pictures to choose from";
    };
    for (auto idiom : {fnd::InterfaceIdiom::Phone, fnd::InterfaceIdiom::Pad}) {
        if (chooser) root->dismissViewControllerAnimated(false);
        window.reset();
        useFrame(idiom);
        addPicture("Trips", "beach.png");
        addPicture("Trips", "hills.png", "-flop -negate");
        addCameraRollPhoto("IMG_0001.png");
        auto video = addVideo("walk.mp4");
        present(video);
        showsSource(shoot("chooser-video"), 0, *video);
        const auto& segments = chooser->segmentedController();
        // As a tap on the segment does.
        segments->segmentedControl()->setSelectedSegmentIndex(1);
        segments->segmentedControlIndexChanged(segments->segmentedControl().get());
        settle();
        drainLoadingQueue();
        settle();
        showsSource(shoot("chooser-local"), 1, *video);
        segments->segmentedControl()->setSelectedSegmentIndex(3);
        segments->segmentedControlIndexChanged(segments->segmentedControl().get());
        settle();
        showsSource(shoot("chooser-device"), 3, *video);
    }
}

} // namespace
} // namespace choosertest
