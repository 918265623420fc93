#include "Classes/Settings/StandAlone/AccountSelectionView.h"

#include "Classes/Settings/StandAlone/AccountButton.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsSecurity.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/libraries/Core/DeviceType.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(AccountSelectionView, "AccountSelectionView", ui::View, c) { c.factory(); }

AccountSelectionView::AccountSelectionView(ui::Rect frame) : ui::View(frame) {
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
}

void AccountSelectionView::setControlPadding(int padding) {
    controlPadding_ = padding;
    setNeedsLayout();
}

void AccountSelectionView::setupAccounts() {
    for (const auto& view : subviews()) view->removeFromSuperview();
    accountButtons_.clear();
    const auto accounts = Settings::sharedInstance().security().accounts();
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        auto button = std::make_shared<AccountButton>(accounts[i] ? accounts[i]->name().value_or("") : std::string());
        button->setTag(int(i));
        button->setSelected(false);
        addSubview(button);
        accountButtons_.push_back(button);
    }
    setNeedsLayout();
}

void AccountSelectionView::layoutSubviews() {
    if (accountButtons_.empty()) return;
    double widest = kMinimumCell, tallest = kMinimumCell;
    for (const auto& button : accountButtons_) {
        widest = std::max(widest, button->frame().size.width);
        tallest = std::max(tallest, button->frame().size.height);
    }
    const ui::Size size = bounds().size;
    const double padding = controlPadding_;
    // A view narrower than one cell still gets one button a row.
    const std::size_t perRow = std::max<std::size_t>(1, std::size_t(std::floor(size.width / (widest + padding))));
    const std::size_t rows = (accountButtons_.size() + perRow - 1) / perRow;
    double top = (size.height - tallest * double(rows)) / 2;
    const bool padPortrait = DeviceType::isiPadUI() && size.width <= size.height;
    if (!padPortrait) top -= 60;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t first = r * perRow;
        const std::size_t n = std::min(perRow, accountButtons_.size() - first);
        double x = std::fabs(size.width / 2 - (double(n) * widest + double(n - 1) * padding) / 2);
        const double y = top + double(r) * (tallest + 2 * padding);
        for (std::size_t i = first; i < first + n; ++i) {
            const ui::Size own = accountButtons_[i]->frame().size;
            accountButtons_[i]->setFrame({std::round(x), std::round(y), own.width, own.height});
            x += widest + padding;
        }
    }
}

void AccountSelectionView::showSelectedOnly() {
    for (const auto& button : accountButtons_) button->setAlpha(button->isSelected() ? 1 : 0);
}

void AccountSelectionView::highlightSelectedOnly() {
    for (const auto& button : accountButtons_) button->setAlpha(button->isSelected() ? 1 : 0.4);
}

void AccountSelectionView::highlightAll() {
    for (const auto& button : accountButtons_) {
        button->setAlpha(1);
        button->setSelected(false);
    }
}

void AccountSelectionView::highlightNone() {
    for (const auto& button : accountButtons_) {
        button->setAlpha(0.7);
        button->setSelected(false);
    }
}
