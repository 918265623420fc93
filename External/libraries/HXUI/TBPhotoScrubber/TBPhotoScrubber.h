#pragma once
// The row of small thumbnails along the bottom of the photo viewer, standing for every photo of
// the folder (at most maxThumbCount thumbnails), with the current photo enlarged over it; a
// finger dragged along it picks photos by position.
//
// Main thread only, except that the data source's images are also asked for on the strip's queue.

#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubberDataSource.h"
#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubberDelegate.h"
#include "External/libraries/HXUI/TBPhotoScrubber/TBPhotoScrubberThumbs.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <memory>
#include <string>

class TBPhotoScrubber : public ui::View {
    FND_OBJECT()
public:
    explicit TBPhotoScrubber(gfx::Rect frame = {});

    // A set of photos named by `identifier`: a new one starts from the empty strip.
    void reloadData(const std::string& identifier);
    long selectedPhotoIndex() const { return selectedPhotoIndex_; }
    void setSelectedPhotoIndex(long index);
    void updateThumbnailforIndex(std::size_t photoIndex);
    gfx::Size sizeThatFits(gfx::Size size) const override;
    std::size_t maxThumbCount() const { return maxThumbCount_; }
    void setMaxThumbCount(std::size_t count) { maxThumbCount_ = count; }
    bool showBackground() const { return showBackground_; }
    void setShowBackground(bool on);
    std::shared_ptr<TBPhotoScrubberDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<TBPhotoScrubberDataSource>& d) { dataSource_ = d; }
    std::shared_ptr<TBPhotoScrubberDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TBPhotoScrubberDelegate>& d) { delegate_ = d; }
    const std::string& currentIdentifier() const { return currentIdentifier_; }
    const std::shared_ptr<fnd::DispatchQueue>& getDispatchQueue() const { return thumbsView_->dispatchQueue(); }
    void updateLabels();

    const std::shared_ptr<TBPhotoScrubberThumbs>& thumbsView() const { return thumbsView_; }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& leftLabel() const { return leftLabel_; }
    const std::shared_ptr<ui::Label>& rightLabel() const { return rightLabel_; }

protected:
    void layoutSubviews() override;

private:
    static void configureLabel(ui::Label& label);

    std::shared_ptr<TBPhotoScrubberThumbs> thumbsView_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::weak_ptr<TBPhotoScrubberDataSource> dataSource_;
    std::weak_ptr<TBPhotoScrubberDelegate> delegate_;
    long selectedPhotoIndex_ = -1;
    std::size_t maxThumbCount_ = 58;
    std::string currentIdentifier_;
    std::shared_ptr<ui::Label> leftLabel_, rightLabel_;
    bool showBackground_ = true;
};
