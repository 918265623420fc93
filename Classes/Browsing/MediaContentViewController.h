#pragma once
// The base of every content controller (the list and the grids): the items it draws and what the
// browsing screen asks of it, with neutral answers here. It also keeps the search bar at the top
// of the content in step with scrolling (fading it, snapping it fully in or out, stopping a drag
// on the line where it has just gone), pads the bottom of short content so that the bar can
// scroll away, keeps the scroll position across a rotation or a resize of the iPad detail pane,
// and picks the placeholder thumbnails.
//
// The scrolling rules are plain functions (searchBarAlpha, snapTargetY, dragTargetY, bottomInset)
// so that they can be checked without a screen.
//
// Main thread only.

#include "Classes/Viewer/QNPhotoModalContent.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Range.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ImageDrawing.h"
#include "Platform/UIKit/IndexPath.h"
#include "Platform/UIKit/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class File;
class MediaContentViewControllerDelegate;
namespace ui {
class ScrollView;
}

class MediaContentViewController : public ui::ViewController, public QNPhotoModalContent {
    FND_OBJECT()
public:
    using FileList = std::vector<std::shared_ptr<File>>;
    static constexpr const char* kImplementMe = "Implement me";
    // Posted by the iPad frame around a resize of the detail pane.
    static constexpr const char* kUIResizeStart = "kUIResizeStart";
    static constexpr const char* kUIResizeEnd = "kUIResizeEnd";

    // --- The rules ---------------------------------------------------------------------------------

    // The search bar's opacity for a content with top inset `topInset` scrolled to `offsetY`: fully
    // shown at rest, fading out as the bar scrolls away; 1 while searching; never above 0.25 (nor
    // above its current value) in multi-selection.
    static double searchBarAlpha(bool searching, bool tagging, double topInset, double barHeight, double offsetY,
                                 double currentAlpha);
    // Where a scroll that stopped with the bar partly shown settles (-topInset: fully shown;
    // -(topInset - barHeight): hidden); none when the bar is wholly in or out.
    static std::optional<double> snapTargetY(double topInset, double barHeight, double offsetY);
    // A drag's resting place, stopped on the line where the bar and a collapsed header have just
    // scrolled away when it would cross that line.
    static double dragTargetY(double topInset, double barHeight, double extraHeaderHeight, double currentY,
                              double proposedY);
    // The bottom inset that lets the bar scroll out of sight above content of `contentHeight` in
    // a container of `containerHeight`; `emptyInset` while there is no content height yet.
    static constexpr double kEmptyContentBottomInset = 1024.0;
    static constexpr double kMinimumBottomInset = 44.0;
    static double bottomInset(double contentHeight, double containerHeight, double barHeight,
                              double emptyInset = kEmptyContentBottomInset);

    // --- Creation ----------------------------------------------------------------------------------

    explicit MediaContentViewController(FileList files = {});
    ~MediaContentViewController() override;

    // --- Items and what the screen asks ----------------------------------------------------------

    const FileList& files() const { return files_; }
    virtual void setFiles(FileList files) { files_ = std::move(files); }
    // Redraws everything; each subclass implements it.
    virtual void reloadData();
    // Inserts one item with an animation, `update` changing the model first.
    virtual void didAddFile(const std::shared_ptr<File>& file, int index, std::function<void()> update,
                            std::function<void()> done);
    // Removes the rows (already gone from files()) with an animation, then runs `done`.
    virtual void didDeleteFilesAtIndexes(const std::vector<ui::IndexPath>& indexPaths, std::function<void()> done);
    virtual void didDeleteFile(const std::shared_ptr<File>& file, int index) { (void)file, (void)index; }
    ui::View::Ptr cellForFile(const std::shared_ptr<File>& file) override {
        (void)file;
        return nullptr;
    }
    // Grid and list cells both keep their picture in a thumbnail view.
    ui::View::Ptr thumbnailViewOfCell(const ui::View::Ptr& cell) const override;
    // How the cells draw an item's thumbnail (not a folder's), from a cell on screen; none when no
    // such cell is shown. The thumbnails loaded off the main thread are shrunk there to this.
    virtual std::optional<ui::ImageDrawing> thumbnailDrawing() { return std::nullopt; }
    virtual void updatedFile(const std::shared_ptr<File>& file) { (void)file; }
    virtual void updateFileTagged(const std::shared_ptr<File>& file, bool animated) { (void)file, (void)animated; }
    virtual std::shared_ptr<File> firstVisibleFile() { return nullptr; }
    virtual fnd::Range visibleRange() { return {}; }
    virtual void scrollToFile(const std::shared_ptr<File>& file, bool animated) { scrollToFile(file, animated, false); }
    void scrollToFile(const std::shared_ptr<File>& file, bool animated, bool centered) override {
        (void)file, (void)animated, (void)centered;
    }
    virtual void scrollToIndexPath(const ui::IndexPath& indexPath, bool animated) { (void)indexPath, (void)animated; }
    // The content scroll view's offset, insets and size; neutral while there is none.
    virtual fnd::Point scrollOffset() const;
    virtual void setScrollOffset(fnd::Point offset, bool animated);
    virtual fnd::EdgeInsets contentInset() const;
    virtual void setContentInset(const fnd::EdgeInsets& inset);
    virtual fnd::Size contentSize() const;
    // The position to save for the screen.
    virtual double currentPosition() const { return scrollOffset().y; }
    virtual ui::View::Ptr totalCountView() { return nullptr; }
    virtual void refreshTotalCountView() {}
    // The view whose content offset a saved position is applied to (the table or the grid's
    // scroll view), or null.
    virtual std::shared_ptr<ui::ScrollView> contentScrollView() const { return nullptr; }
    virtual void scrollToHideTableHeader() {}
    virtual void scrollToShowAllContent() {}
    void scrollToHideTableHeaderForced();
    virtual void setIsTagging(bool tagging, bool animated) {
        (void)animated;
        isTagging_ = tagging;
    }
    void setIsTagging(bool tagging) { setIsTagging(tagging, false); }
    // The item at the path's row, or null past the end (the section is ignored).
    std::shared_ptr<File> fileAtIndexPath(const ui::IndexPath& indexPath) const;
    // Row -1 (not found) when the item is not listed; section 0.
    ui::IndexPath indexPathForFile(const std::shared_ptr<File>& file) const;

    // --- Placeholder thumbnails --------------------------------------------------------------------

    gfx::Image::Ptr notAvailableYetThumbnail(const std::shared_ptr<File>& file);
    gfx::Image::Ptr notAvailableYetThumbnail() { return notAvailableYetThumbnail(nullptr); }
    gfx::Image::Ptr emptyFolderThumbnail(const std::shared_ptr<File>& file);
    gfx::Image::Ptr emptyFolderThumbnail() { return emptyFolderThumbnail(nullptr); }

    // --- Scrolling ---------------------------------------------------------------------------------

    // Subclasses call these from their scroll handling.
    void updateSearchBarAlpha();
    void scrollingFinished();
    // Pads the bottom of the content by the rule of bottomInset.
    void adjustContentInset();
    void scrollViewWillEndDragging(fnd::Point velocity, fnd::Point& targetContentOffset);

    // --- Life cycle ------------------------------------------------------------------------------

    void viewDidAppear(bool animated) override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    void interfaceResizeStarted();
    void interfaceResizeEnded();

    // --- Plain properties --------------------------------------------------------------------------

    bool showTotal() const { return showTotal_; }
    void setShowTotal(bool show) { showTotal_ = show; }
    bool showSearch() const { return showSearch_; }
    // Showing search makes the bar heading the content (a spinner search bar) when there is none.
    virtual void setShowSearch(bool show);
    // The bar heading the content.
    const ui::View::Ptr& searchBar() const { return searchBar_; }
    void setSearchBar(ui::View::Ptr bar) { searchBar_ = std::move(bar); }
    bool isSearching() const { return isSearching_; }
    void setIsSearching(bool searching) { isSearching_ = searching; }
    bool isTagging() const { return isTagging_; }
    bool isScrolling() const { return isScrolling_; }
    void setIsScrolling(bool scrolling) { isScrolling_ = scrolling; }
    bool haveRestoredScrollPosition() const { return haveRestoredScrollPosition_; }
    void setHaveRestoredScrollPosition(bool restored) { haveRestoredScrollPosition_ = restored; }
    bool viewHasAppeared() const { return viewHasAppeared_; }
    double extraHeaderHeight() const { return extraHeaderHeight_; }
    void setExtraHeaderHeight(double height) { extraHeaderHeight_ = height; }
    bool disableContentInsetPadding() const { return disableContentInsetPadding_; }
    void setDisableContentInsetPadding(bool on) { disableContentInsetPadding_ = on; }
    bool interfaceIsResizing() const { return interfaceIsResizing_; }
    const std::optional<std::string>& emptyFolderThumbnailName() const { return emptyFolderThumbnailName_; }
    void setEmptyFolderThumbnailName(std::optional<std::string> n) { emptyFolderThumbnailName_ = std::move(n); }
    const std::optional<std::string>& emptyConvertThumbnailName() const { return emptyConvertThumbnailName_; }
    void setEmptyConvertThumbnailName(std::optional<std::string> n) { emptyConvertThumbnailName_ = std::move(n); }
    const std::optional<std::string>& emptyNotAvailYetThumbnailName() const { return emptyNotAvailYetThumbnailName_; }
    void setEmptyNotAvailYetThumbnailName(std::optional<std::string> n) {
        emptyNotAvailYetThumbnailName_ = std::move(n);
    }
    const std::optional<std::string>& emptyDownloadingThumbnailName() const { return emptyDownloadingThumbnailName_; }
    void setEmptyDownloadingThumbnailName(std::optional<std::string> n) {
        emptyDownloadingThumbnailName_ = std::move(n);
    }
    const std::optional<std::string>& emptyFileThumbnailName() const { return emptyFileThumbnailName_; }
    void setEmptyFileThumbnailName(std::optional<std::string> n) { emptyFileThumbnailName_ = std::move(n); }

protected:
    // The screen's delegate as the calls both content controllers make, or null.
    virtual std::shared_ptr<MediaContentViewControllerDelegate> contentDelegate() const { return nullptr; }
    // The bottom inset of content without height yet.
    virtual double emptyContentBottomInset() const { return kEmptyContentBottomInset; }
    // The scroll handling both content controllers share: every scroll tells the delegate, so the
    // screen's header follows the content wherever it goes (also when the controller hides its
    // search bar itself); a scroll the controller did not make also fades the search bar. The end
    // of a drag or of its deceleration tells the delegate and snaps the bar.
    void contentDidScroll();
    void contentDidEndScrolling();
    // Fades the search bar for multi-selection and takes touches from it while selecting.
    void updateSearchBarForTagging();

    // Set while the controller moves its own content, so that its own scroll handling (the search
    // bar's fade) ignores the move; the delegate still hears of it.
    bool ignoreScroll_ = false;

private:
    double searchBarHeight() const;

    FileList files_;
    bool showTotal_ = true;
    bool showSearch_ = false;
    ui::View::Ptr searchBar_;
    bool isSearching_ = false;
    bool isTagging_ = false;
    bool isScrolling_ = false;
    bool haveRestoredScrollPosition_ = false;
    bool viewHasAppeared_ = false;
    double extraHeaderHeight_ = 0;
    bool disableContentInsetPadding_ = false;
    bool interfaceIsResizing_ = false;
    std::optional<std::string> emptyFolderThumbnailName_;
    std::optional<std::string> emptyConvertThumbnailName_;
    std::optional<std::string> emptyNotAvailYetThumbnailName_;
    std::optional<std::string> emptyDownloadingThumbnailName_;
    std::optional<std::string> emptyFileThumbnailName_;
    fnd::Point beforeRotationScrollOffset_;
};
