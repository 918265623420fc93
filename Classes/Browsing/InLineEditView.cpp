#include "Classes/Browsing/InLineEditView.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "Platform/UIKit/TextField.h"

#include <cmath>

FND_DEFINE_CLASS(InLineEditView, "InLineEditView", ui::View, c) {
    (void)c;
}

namespace {
// The platform's small system font size.
constexpr double kSmallSystemFontSize = 12;
} // namespace

InLineEditView::InLineEditView(unsigned options) : options_(options) {
    nameEdit_ = std::make_shared<ui::TextField>();
    nameEdit_->setClearButtonMode(ui::TextFieldViewMode::Always);
    nameEdit_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    nameEdit_->setReturnKeyType(ui::ReturnKeyType::Done);
    nameEdit_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    nameEdit_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    if (options_ & kOptionNameField) addSubview(nameEdit_);

    if (options_ & kOptionBackup) {
        backupControl_ = std::make_shared<ui::SegmentedControl>(std::vector<ui::SegmentedControl::Item>{
            fnd::localized("NoBackupSegmentLabel"), fnd::localized("iOSBackupSegmentLabel")});
        backupControl_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin |
                                            ui::ViewAutoresizingFlexibleRightMargin);
        backupControl_->sizeToFit();
        backupControl_->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
        backupControl_->setTintColor(colorWithHexString("6b6b6b"));

        backupLabel_ = std::make_shared<ui::Label>();
        backupLabel_->setAdjustsFontSizeToFitWidth(true);
        backupLabel_->setBackgroundColor(gfx::Color::clear());
        backupLabel_->setTextColor(gfx::Color::whiteColor());
        backupLabel_->setFont(gfx::Font::systemFont(kSmallSystemFontSize));
        backupLabel_->setTextAlignment(gfx::TextAlignment::Center);
        backupLabel_->setNumberOfLines(2);
        updateBackupLabel();
        addSubview(backupControl_);
        addSubview(backupLabel_);
    }
}

void InLineEditView::didMoveToSuperview() {
    // The control reports to the panel once the panel is owned and can hand itself out.
    if (wired_ || !superview() || !backupControl_) return;
    wired_ = true;
    backupControl_->addTarget(fnd::TargetAction(sharedSelf<InLineEditView>(), "updateBackupLabel",
                                                &InLineEditView::updateBackupLabel),
                              ui::ControlEventValueChanged);
}

gfx::Size InLineEditView::sizeThatFits(gfx::Size size) const {
    const bool pad = DeviceType::isiPadUI();
    double height = 10;
    if (options_ & kOptionNameField) height += pad ? 30 : 40;
    if (options_ & kOptionBackup) height += pad ? 50 : 80;
    return {size.width, height};
}

void InLineEditView::updateBackupLabel() {
    if (!backupLabel_ || !backupControl_) return;
    backupLabel_->setText(fnd::localized(backupControl_->selectedSegmentIndex() == 1
                                             ? "iOSBackupDescriptionLabel"
                                             : "NoBackupDescriptionLabel"));
}

void InLineEditView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (DeviceType::isiPadUI())
        layoutSubviewsForiPad();
    else
        layoutSubviewsForiPhone();
}

void InLineEditView::layoutSubviewsForiPad() {
    const double width = bounds().width();
    double row = 15;
    if (options_ & kOptionNameField) {
        const double y0 = (options_ & kOptionBackup) ? 10 : 6;
        const gfx::Rect field(std::round((width - 600) / 2), std::round(y0), 600, 30);
        nameEdit_->setFrame(field);
        row = std::trunc(y0 + field.height() + 15);
    }
    if (backupControl_) {
        const gfx::Rect control(100, row, 300, 30);
        backupControl_->setFrame(control);
        backupLabel_->setFrame({std::trunc(control.width() + 10 + 100), row, 300, 30});
    }
}

void InLineEditView::layoutSubviewsForiPhone() {
    const double width = bounds().width();
    const double content = std::trunc(width - 20);
    const double x = (width - content) / 2;
    double row = 10;
    if (options_ & kOptionNameField) {
        nameEdit_->setFrame({x, 10, content, 30});
        row = std::trunc(30 + 10 + 10);
    }
    if (backupControl_) {
        backupControl_->setFrame({x, row, content, 30});
        backupLabel_->setFrame({x, std::trunc(row + 30 + 10), content, 30});
    }
}
