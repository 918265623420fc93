#pragma once
// An account of the stand-alone client as a button: its picture above its name. The button is as
// wide as the wider of the two and as tall as both with 10 points between.

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"

#include <string>

class AccountButton : public ui::Button {
    FND_OBJECT()
public:
    static constexpr double kGap = 10;

    explicit AccountButton(const std::string& name = {});

    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    // The name's size in the label's font.
    ui::Size nameSize() const;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> nameLabel_;
};
