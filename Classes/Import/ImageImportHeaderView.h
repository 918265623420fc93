#pragma once
// The head of the thumbnail chooser: the item's thumbnail in its frame (scaled by its container to
// fit the header's height), a remove badge on the thumbnail's top-left corner, and three lines of
// text: the name, the folder path and the size. It stands on the bar colour, like the bars.
//
// Main thread only.

#include "Classes/Import/ImageImportHeaderViewDelegate.h"
#include "External/libraries/HXUI/Widgets/TBFramedImageView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ImageImportHeaderView : public ui::View {
    FND_OBJECT()
public:
    static constexpr std::int32_t kAccessoryNone = 0;
    static constexpr std::int32_t kAccessoryRemove = 1;

    explicit ImageImportHeaderView(gfx::Rect frame = {});

    gfx::Image::Ptr image() const { return imageView_->image(); }
    void setImage(gfx::Image::Ptr image) { imageView_->setImage(std::move(image)); }
    std::string title() const { return titleLabel_->text(); }
    void setTitle(const std::string& text) { titleLabel_->setText(text); }
    std::string subTitle1() const { return subTitle1Label_->text(); }
    void setSubTitle1(const std::string& text) { subTitle1Label_->setText(text); }
    std::string subTitle2() const { return subTitle2Label_->text(); }
    void setSubTitle2(const std::string& text) { subTitle2Label_->setText(text); }

    std::int32_t accessoryType() const { return accessoryType_; }
    // The badge shows for kAccessoryRemove and fades in or out over 0.25 s.
    void setAccessoryType(std::int32_t type);
    void accessoryTapped();

    const std::optional<gfx::Color>& labelColor() const { return labelColor_; }
    void setLabelColor(std::optional<gfx::Color> color) { labelColor_ = std::move(color); }
    const std::optional<gfx::Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<gfx::Color> color) { shadowColor_ = std::move(color); }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset) { shadowOffset_ = offset; }
    std::shared_ptr<ImageImportHeaderViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImageImportHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ui::ImageView>& bgView() const { return bgView_; }
    const ui::View::Ptr& thumbContainer() const { return thumbContainer_; }
    const std::shared_ptr<TBFramedImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Button>& imageAccessoryButton() const { return imageAccessoryButton_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subTitle1Label() const { return subTitle1Label_; }
    const std::shared_ptr<ui::Label>& subTitle2Label() const { return subTitle2Label_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> bgView_;
    ui::View::Ptr thumbContainer_;
    std::shared_ptr<TBFramedImageView> imageView_;
    std::shared_ptr<ui::Button> imageAccessoryButton_;
    std::shared_ptr<ui::Label> titleLabel_, subTitle1Label_, subTitle2Label_;
    std::int32_t accessoryType_ = kAccessoryNone;
    std::optional<gfx::Color> labelColor_;
    std::optional<gfx::Color> shadowColor_;
    gfx::Size shadowOffset_{};
    std::weak_ptr<ImageImportHeaderViewDelegate> delegate_;
};
