#pragma once
// The stand-alone client's accounts as a grid of buttons, centred row by row: as many cells of
// the widest button and the padding as fit the width (at least one), rows the tallest button and
// twice the padding apart, the block centred in the height (60 points higher except on the iPad
// in portrait).

#include "Platform/UIKit/View.h"

#include <memory>
#include <vector>

class AccountButton;

class AccountSelectionView : public ui::View {
    FND_OBJECT()
public:
    static constexpr double kMinimumCell = 68;

    explicit AccountSelectionView(ui::Rect frame = {});

    const std::vector<std::shared_ptr<AccountButton>>& accountButtons() const { return accountButtons_; }
    int controlPadding() const { return controlPadding_; }
    void setControlPadding(int padding);

    // One button per account of the shared settings, in order, tagged with its index.
    void setupAccounts();
    void showSelectedOnly();
    void highlightSelectedOnly();
    void highlightAll();
    void highlightNone();

protected:
    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<AccountButton>> accountButtons_;
    int controlPadding_ = 80;
};
