#pragma once
// The band above a shared folder's items that says whether and with whom the folder is shared.
// Its style picks the picture and the ink: 0 not shared, 1 shared by the user with others, 2 a
// folder the user joined. A tap on the band tells the delegate, except in style 2: the sharing of
// someone else's folder is not managed from this device. The host writes the text.
//
// Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/View.h"

#include <cstdint>
#include <memory>

class TBSyncFolderHeaderView;

class TBSyncFolderHeaderViewDelegate {
public:
    virtual ~TBSyncFolderHeaderViewDelegate() = default;
    virtual void syncFolderHeaderWasSelected(TBSyncFolderHeaderView& header) = 0;
};

class TBSyncFolderHeaderView : public ui::View {
    FND_OBJECT()
public:
    enum StatusStyle : std::int32_t { StyleNotShared = 0, StyleShared = 1, StyleJoined = 2 };
    static constexpr double kHeight = 46;
    static constexpr int kPictureLeftCap = 60;

    explicit TBSyncFolderHeaderView(gfx::Rect frame);

    std::shared_ptr<TBSyncFolderHeaderViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBSyncFolderHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::int32_t statusStyle() const { return statusStyle_; }
    // Takes the style's picture from the current theme and the style's ink for the text.
    void setStatusStyle(std::int32_t style);
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::ImageView>& disclosureView() const { return disclosureView_; }
    const std::shared_ptr<ui::Label>& labelView() const { return labelView_; }

    void layoutSubviews() override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

private:
    std::weak_ptr<TBSyncFolderHeaderViewDelegate> delegate_;
    std::int32_t statusStyle_ = StyleNotShared;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ImageView> disclosureView_;
    std::shared_ptr<ui::Label> labelView_;
};
