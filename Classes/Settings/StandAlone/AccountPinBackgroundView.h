#pragma once
// The ground of the stand-alone client's PIN screen: its picture on black, and the client's mark
// in the top left corner.

#include "Platform/UIKit/ImageView.h"

class AccountPinBackgroundView : public ui::ImageView {
    FND_OBJECT()
public:
    explicit AccountPinBackgroundView(ui::Rect frame = {});
    const std::shared_ptr<ui::ImageView>& logoView() const { return logoView_; }

private:
    std::shared_ptr<ui::ImageView> logoView_;
};
