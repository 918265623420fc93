#pragma once
// A compact import status for a toolbar: a line of text with a spinner to its left while busy, or
// a progress bar under it. The views are made the first time progress is set, so an unused status
// costs nothing.
//
// Main thread only.

#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/ProgressView.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <string>

class ImportStatusToolbarView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kShowDuration = 0.36;

    explicit ImportStatusToolbarView(gfx::Rect frame = {}) : ui::View(frame) {}

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::ProgressView>& progressBar() const { return progressBar_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
    bool isShowing() const { return isShowing_; }
    bool showsProgress() const { return showProgress_; }

    void createViews();
    void show(bool show, bool animated);
    // Indeterminate: the spinner turns while the value is above 0 and no bar shows. Determinate:
    // the bar shows the value under the text.
    void setProgress(double progress, bool indeterminate, const std::string& text, bool animated);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ProgressView> progressBar_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
    bool isShowing_ = false;
    bool showProgress_ = false;
};
