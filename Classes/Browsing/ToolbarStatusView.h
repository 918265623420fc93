#pragma once
// The status line in the middle of a browsing screen's iPhone toolbar (and in the iPad side bar's
// footer): one background activity at a time, as a short text over a thin progress bar. The
// camera-roll import comes first, then downloads, then server conversions, then the sync
// service's uploads. It follows those services' notifications from creation to destruction, shows
// a new status at once and fades out when nothing is left to report.
//
// Main thread only.

#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/ProgressView.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <string>

class ToolbarStatusView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kFadeDuration = 0.36;

    explicit ToolbarStatusView(gfx::Rect frame = {});
    ~ToolbarStatusView() override;

    // Decides what to show from the four services.
    void updateStatus(bool animated);
    void setProgress(float progress, const std::string& text, bool animated);
    // Fades label and bar in or out (at once when not animated).
    void show(bool show, bool animated);

    // Made by the first status shown.
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    void setLabel(std::shared_ptr<ui::Label> label) { label_ = std::move(label); }
    const std::shared_ptr<ui::ProgressView>& progressBar() const { return progressBar_; }
    void setProgressBar(std::shared_ptr<ui::ProgressView> bar) { progressBar_ = std::move(bar); }
    bool isShowing() const { return isShowing_; }

protected:
    void layoutSubviews() override;

private:
    void registerEvents();
    void unregisterEvents();
    void createViews();

    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ProgressView> progressBar_;
    bool isShowing_ = false;
};
