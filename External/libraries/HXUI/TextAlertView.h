#pragma once
// The platform alert with a text field under its message (theme name "Text"): the field takes the
// keyboard as soon as the alert shows, and the buttons move down to make room for it. The field's
// delegate is the alert's delegate when that one listens to text fields. Main thread only.

#include "Platform/UIKit/AlertView.h"
#include "Platform/UIKit/TextField.h"

#include <memory>
#include <optional>
#include <string>

class TextAlertView : public ui::AlertView {
    FND_OBJECT()
public:
    static constexpr double kFieldHeight = 30;
    static constexpr double kButtonsShift = 30;
    static constexpr double kGrowth = 32;

    TextAlertView();
    TextAlertView(const std::string& title, const std::string& message,
                  const std::shared_ptr<ui::AlertViewDelegate>& delegate,
                  std::optional<std::string> cancelButtonTitle, const std::string& otherButtonTitle);

    void show() override;

    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    bool layoutDone() const { return layoutDone_; }

protected:
    void layoutSubviews() override;

private:
    void setUp();
    void adoptDelegate();

    std::shared_ptr<ui::TextField> textField_;
    bool layoutDone_ = false;
};
