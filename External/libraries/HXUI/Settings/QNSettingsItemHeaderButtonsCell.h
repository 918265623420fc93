#pragma once
// The cell of two large buttons, "Support" and "MoreApps", side by side at the top of the main
// settings screen. It draws nothing of its own. Main thread only.

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/TableViewCell.h"

class QNSettingsItemHeaderButtonsCell : public ui::TableViewCell {
    FND_OBJECT()
public:
    // The style asked for is not used.
    explicit QNSettingsItemHeaderButtonsCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                             std::string reuseIdentifier = {});
    ~QNSettingsItemHeaderButtonsCell() override;

    const std::shared_ptr<ui::Button>& supportButton() const { return supportButton_; }
    const std::shared_ptr<ui::Button>& moreAppsButton() const { return moreAppsButton_; }

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void drawRect(gfx::Context& context, const ui::Rect& rect) override;

private:
    // The buttons stand on the table's background: no face, no separator under them.
    void clearFace();

    std::shared_ptr<ui::Button> supportButton_;
    std::shared_ptr<ui::Button> moreAppsButton_;
};
