#pragma once
// The image chooser: a layered navigation whose root layer is a segmented container of the
// sources' screens, under a header that shows the candidate picture. Folders opened inside a source
// are pushed as further layers. Every source's root layer shows Cancel, the title and Done; a
// pushed layer shows Done. Done reports the header's picture to the delegate, Cancel reports the
// cancel; a pick of no picture changes nothing.
//
// Make it with make(); subclasses construct and call initWithViewControllers once owned.
// Main thread only.

#include "Classes/Import/ImageImportHeaderView.h"
#include "Classes/Import/ImageImportSourceViewController.h"
#include "Classes/Browsing/ImageImportViewControllerDelegate.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Classes/LayeredNavigationController/SegmentedViewController.h"
#include "Classes/LayeredNavigationController/SegmentedViewControllerDelegate.h"

#include <memory>
#include <vector>

class ImageImportViewController : public LayeredNavigationController,
                                  public ImageImportViewControllerSourceDelegate,
                                  public ImageImportHeaderViewDelegate,
                                  public SegmentedViewControllerDelegate,
                                  public LayeredNavigationControllerDelegate {
    FND_OBJECT()
public:
    using Sources = std::vector<std::shared_ptr<ImageImportSourceViewController>>;

    static std::shared_ptr<ImageImportViewController> make(const Sources& sources);
    ImageImportViewController();
    ~ImageImportViewController() override;
    void initWithViewControllers(const Sources& sources);

    // Header height (and how far the layers' bars sit below it): 80 on the iPhone, 120 on the iPad.
    static double headerHeight();

    virtual void cancel();
    virtual void done();
    void imageImageSourceDidPickImage(const gfx::Image::Ptr& image) override;
    void layOutHeader();
    void applyDoneButton(const ui::ViewController::Ptr& controller);
    void applyCancelButton(const ui::ViewController::Ptr& controller);
    void applyTitle();

    void segmentedViewControllerDidChangeSegment(SegmentedViewController& container) override;
    void layeredNavigationControllerWillShowViewController(LayeredNavigationController& container,
                                                           const ui::ViewController::Ptr& controller,
                                                           bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    const gfx::Image::Ptr& selectedImage() const { return selectedImage_; }
    void setSelectedImage(gfx::Image::Ptr image) { selectedImage_ = std::move(image); }
    const Sources& sourceControllers() const { return sourceControllers_; }
    void setSourceControllers(Sources sources) { sourceControllers_ = std::move(sources); }
    std::shared_ptr<ImageImportViewControllerDelegate> importDelegate() const { return importDelegate_.lock(); }
    void setImportDelegate(std::weak_ptr<ImageImportViewControllerDelegate> d) { importDelegate_ = std::move(d); }
    const std::shared_ptr<ImageImportHeaderView>& headerView() const { return headerView_; }
    const SegmentedViewController::Ptr& segmentedController() const { return segmentedController_; }

protected:
    void loadView() override;

private:
    std::shared_ptr<ImageImportHeaderView> headerView_;
    SegmentedViewController::Ptr segmentedController_;
    gfx::Image::Ptr selectedImage_;
    Sources sourceControllers_;
    std::weak_ptr<ImageImportViewControllerDelegate> importDelegate_;
};
