#pragma once
// A plain import status: a background picture, a line of text and a bar showing the bytes done of
// the total. Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/ProgressView.h"
#include "Platform/UIKit/View.h"

#include <cstdint>
#include <memory>

class ImportStatusView : public ui::View {
    FND_OBJECT()
public:
    explicit ImportStatusView(gfx::Rect frame = {});

    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::ProgressView>& progressBar() const { return progressBar_; }
    std::int64_t totalImportSize() const { return totalImportSize_; }
    void setTotalImportSize(std::int64_t size) { totalImportSize_ = size; }
    std::int64_t doneImportSize() const { return doneImportSize_; }
    // Moves the bar to done ÷ total (0 while the total is 0).
    void setDoneImportSize(std::int64_t size);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::ProgressView> progressBar_;
    std::int64_t totalImportSize_ = 0;
    std::int64_t doneImportSize_ = 0;
};
