#pragma once
// A light grid of equally sized item views in a scroll view, recycling its views as they scroll
// out of sight: it keeps only the rows on screen and one more laid out, hides the others and
// queues them for reuse under their reuse identifier (an item without one is never reused). The
// delegate gives the item count, the item size and the item view for an index; the grid stores no
// model of its own.
//
// Items touch each other; as many fit in a row as the width (plus one point) allows, and the
// left-over width is split on both sides. A count footer follows the items. An item size of zero
// or less, or an item wider than the grid, lays nothing out (and divides by nothing).
//
// Between the iPad frame's resize notifications the grid neither lays out nor follows scrolling.
// Main thread only.

#include "Classes/Browsing/GridItemView.h"
#include "Classes/Browsing/GridListViewDelegate.h"
#include "Platform/UIKit/ScrollView.h"

#include <memory>
#include <optional>
#include <vector>

class TotalCountView;

class GridListView : public ui::View, public ui::ScrollViewDelegate, public GridItemViewDelegate {
    FND_OBJECT()
public:
    static constexpr double kFooterRoom = 70.0;
    static constexpr double kFooterHeight = 60.0;

    explicit GridListView(gfx::Rect frame = {});
    ~GridListView() override;

    std::shared_ptr<GridListViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GridListViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<TotalCountView>& totalCountView() const { return totalCountView_; }
    std::optional<gfx::Color> scrollViewBackgroundColor() const { return scrollViewBackgroundColor_; }
    void setScrollViewBackgroundColor(std::optional<gfx::Color> c) { scrollViewBackgroundColor_ = std::move(c); }
    std::optional<gfx::Color> scrollViewBackgroundColorLandscape() const { return scrollViewBackgroundColorLandscape_; }
    void setScrollViewBackgroundColorLandscape(std::optional<gfx::Color> c) {
        scrollViewBackgroundColorLandscape_ = std::move(c);
    }
    double paddingBottom() const { return paddingBottom_; }
    void setPaddingBottom(double padding) { paddingBottom_ = padding; }
    bool allowHighlighting() const { return allowHighlighting_; }
    void setAllowHighlighting(bool on) { allowHighlighting_ = on; }
    // The scroll position taken at the first layout.
    gfx::Point contentOffset() const { return contentOffset_; }
    void setContentOffset(gfx::Point offset) { contentOffset_ = offset; }

    void reloadData();
    // A queued item of that identifier (its index -1), or null.
    std::shared_ptr<GridItemView> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The laid-out item of that index, or null.
    std::shared_ptr<GridItemView> itemAtIndex(int index) const;
    const std::vector<std::shared_ptr<GridItemView>>& visibleItems() const { return visibleItems_; }
    const std::vector<std::shared_ptr<GridItemView>>& items() const { return visibleItems_; }
    // Where the item of that index goes; zero when nothing fits.
    gfx::Rect frameForView(const GridItemView* view, int index) const;
    void highlightItemAtIndex(int index, bool animated);

    int itemsPerRow() const { return itemsPerRow_; }
    int itemsToShow() const { return itemsToShow_; }
    int currentRowIndex() const { return currentRowIndex_; }
    gfx::Size itemSize() const { return itemSize_; }

    void refreshScrollViewSize();
    void updateStartIndex();
    void updateCells();
    void layoutCurrentViews();
    void startUIResize();
    void endUIResize();

    // ui::ScrollViewDelegate
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    // GridItemViewDelegate
    void itemSelected(GridItemView& item) override;
    void itemSelectedLongPress(GridItemView& item) override;
    void deleteItem(GridItemView& item) override;
    void editItem(GridItemView& item) override;

    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

protected:
    void layoutSubviews() override;

private:
    bool laysOut() const { return itemsPerRow_ >= 1; }
    void retire(const std::shared_ptr<GridItemView>& item);

    std::weak_ptr<GridListViewDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<TotalCountView> totalCountView_;
    std::optional<gfx::Color> scrollViewBackgroundColor_;
    std::optional<gfx::Color> scrollViewBackgroundColorLandscape_;
    double paddingBottom_ = 0;
    bool allowHighlighting_ = true;
    gfx::Point contentOffset_;

    gfx::Size itemSize_;
    int numberOfItems_ = 0;
    int itemsPerRow_ = 0;
    int itemsToShow_ = 0;
    int currentRowIndex_ = 0;
    int currentStartIndex_ = 0;
    std::vector<std::shared_ptr<GridItemView>> visibleItems_;
    std::vector<std::shared_ptr<GridItemView>> queueItems_;
    bool doneInitialLayout_ = false;
    bool firstView_ = true;
    bool uiIsResizing_ = false;
};
