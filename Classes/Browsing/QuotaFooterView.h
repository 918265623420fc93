#pragma once
// The usage footer under the shared screens' lists: a 165-point bar of the share used (its fill
// turns to the "full" picture from 90 %, and it shows full once the limit is exceeded), the usage
// line, the account line (only when there is an account to name) and the list's item count.
// Its pictures and text looks come from the theme; it follows "kFileStoreQuotaUpdated".
//
// Main thread only.

#include "External/libraries/FileManagement/FileStoreQuotaProtocol.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/ProgressView.h"
#include "Platform/UIKit/View.h"

#include <memory>

class TotalCountView;
struct HXTextAttributes;

class QuotaFooterView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kBarWidth = 165;
    static constexpr double kBarY = 25;
    static constexpr double kBarHeight = 50;
    static constexpr double kLabelHeight = 18;
    static constexpr double kCountHeight = 100;
    static constexpr float kFullFrom = 0.9f;

    // initWithFrame:quota: (observing starts here, so make it through this).
    static std::shared_ptr<QuotaFooterView> make(gfx::Rect frame, std::shared_ptr<FileStoreQuotaProtocol> quota);
    QuotaFooterView(gfx::Rect frame, std::shared_ptr<FileStoreQuotaProtocol> quota);
    ~QuotaFooterView() override;

    const std::shared_ptr<FileStoreQuotaProtocol>& quota() const { return quota_; }
    void setQuota(std::shared_ptr<FileStoreQuotaProtocol> quota) { quota_ = std::move(quota); }
    const std::shared_ptr<ui::ProgressView>& quotaProgress() const { return quotaProgress_; }
    const std::shared_ptr<ui::Label>& quotaLabel() const { return quotaLabel_; }
    const std::shared_ptr<ui::Label>& accountLabel() const { return accountLabel_; }
    const std::shared_ptr<TotalCountView>& totalCountView() const { return totalCountView_; }
    void setTotalCountView(std::shared_ptr<TotalCountView> view);
    const gfx::Image::Ptr& quotaProgressFilledImage() const { return filledImage_; }
    void setQuotaProgressFilledImage(gfx::Image::Ptr image);
    const gfx::Image::Ptr& quotaProgressFullImage() const { return fullImage_; }
    void setQuotaProgressFullImage(gfx::Image::Ptr image) {
        fullImage_ = std::move(image);
        refresh();
    }
    const gfx::Image::Ptr& quotaProgressEmptyImage() const { return emptyImage_; }
    void setQuotaProgressEmptyImage(gfx::Image::Ptr image);
    void setQuotaLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);
    void setAccountLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);

    // The labels and the bar from the quota, then the layout.
    virtual void refresh();

protected:
    // Builds the bar and the labels (no observing, no refresh).
    explicit QuotaFooterView(gfx::Rect frame);
    void layoutSubviews() override;
    // Observes "kFileStoreQuotaUpdated" and refreshes once.
    virtual void start();
    // Shows `progress` in the bar, with the full picture from 90 %.
    void showProgress(float progress);

private:
    std::shared_ptr<FileStoreQuotaProtocol> quota_;
    std::shared_ptr<ui::ProgressView> quotaProgress_;
    std::shared_ptr<ui::Label> quotaLabel_;
    std::shared_ptr<ui::Label> accountLabel_;
    std::shared_ptr<TotalCountView> totalCountView_;
    gfx::Image::Ptr filledImage_;
    gfx::Image::Ptr fullImage_;
    gfx::Image::Ptr emptyImage_;
};
