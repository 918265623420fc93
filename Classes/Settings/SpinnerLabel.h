#pragma once
// A navigation bar title that says work is under way: a text with a small spinner turning at its
// left. The text reads "Registering" until the owner sets another; the screen showing it may
// restyle the label to match its bar's title.
//
// Main thread only.

#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TextAttributes.h"
#include "Platform/UIKit/View.h"

#include <memory>

class SpinnerLabel : public ui::View {
    FND_OBJECT()
public:
    explicit SpinnerLabel(ui::Rect frame = {});
    ~SpinnerLabel() override;

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    void setLabel(std::shared_ptr<ui::Label> label);
    const std::shared_ptr<ui::ActivityIndicatorView>& activity() const { return activity_; }

    // Takes a bar's title font, colour and shadow where the attributes name them.
    void applyTitleTextAttributes(const ui::TextAttributes& attributes);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ActivityIndicatorView> activity_;
};
