#pragma once
// A row of the sort popover: the option's title, bright while it is the screen's mode, with a mark
// at its right end: the direction of the order for options that have one, a plain tick for those
// that do not. The pictures come from the theme's appearance rules.
//
// Main thread only.

#include "External/libraries/HXUI/HXTableViewCell.h"
#include "Platform/UIKit/ImageView.h"

#include <memory>
#include <string>

class SortOptionsViewCell : public HXTableViewCell {
    FND_OBJECT()
public:
    explicit SortOptionsViewCell(std::string reuseIdentifier = {});

    // Colours and pictures for the current state, then the mark placed.
    void tableViewWillDisplayAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath);

    const gfx::Color& activeTextColor() const { return activeTextColor_; }
    void setActiveTextColor(gfx::Color c) { activeTextColor_ = c; }
    const gfx::Color& inactiveTextColor() const { return inactiveTextColor_; }
    void setInactiveTextColor(gfx::Color c) { inactiveTextColor_ = c; }
    const gfx::Image::Ptr& ascendingImage() const { return ascendingImage_; }
    void setAscendingImage(gfx::Image::Ptr image) { ascendingImage_ = std::move(image); }
    const gfx::Image::Ptr& descendingImage() const { return descendingImage_; }
    void setDescendingImage(gfx::Image::Ptr image) { descendingImage_ = std::move(image); }
    const gfx::Image::Ptr& selectedImage() const { return selectedImage_; }
    void setSelectedImage(gfx::Image::Ptr image) { selectedImage_ = std::move(image); }
    const std::shared_ptr<ui::ImageView>& sortOrderImageView() const { return sortOrderImageView_; }
    bool isActive() const { return isActive_; }
    void setIsActive(bool on) { isActive_ = on; }
    bool isAscending() const { return isAscending_; }
    void setIsAscending(bool on) { isAscending_ = on; }
    bool showsDirection() const { return showsDirection_; }
    void setShowsDirection(bool on) { showsDirection_ = on; }

protected:
    void layoutSubviews() override;

private:
    // The text colour and mark of the current state.
    void applyState();

    gfx::Color activeTextColor_ = gfx::Color::whiteColor();
    gfx::Color inactiveTextColor_ = gfx::Color::white(2.0 / 3.0);
    gfx::Image::Ptr ascendingImage_;
    gfx::Image::Ptr descendingImage_;
    gfx::Image::Ptr selectedImage_;
    std::shared_ptr<ui::ImageView> sortOrderImageView_;
    bool isActive_ = false;
    bool isAscending_ = false;
    bool showsDirection_ = false;
};
