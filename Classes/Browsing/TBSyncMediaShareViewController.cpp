#include "Classes/Browsing/TBSyncMediaShareViewController.h"

#include "Classes/TBSync/TBSyncManager.h"
#include "External/Pellomar/PellomarData/File.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(TBSyncMediaShareViewController, "TBSyncMediaShareViewController", ui::ViewController, c) {
    c.factory();
}

TBSyncMediaShareViewController::TBSyncMediaShareViewController() { setTitle(fnd::localized("Morwenth")); }

bool TBSyncMediaShareViewController::validateService() {
    if (TBSyncManager::sharedInstance().registrationStatus() == TBSyncManager::StatusRegistered) return true;
    MessageAlert::showInfoMessage(fnd::localized("MorwenthNotReadyMessage"));
    return false;
}

void TBSyncMediaShareViewController::actionCancel() {
    auto self = sharedSelf<TBSyncMediaShareViewController>();
    if (auto d = delegate()) d->tbsyncShareDidCancel(*this);
}

void TBSyncMediaShareViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = sharedSelf<TBSyncMediaShareViewController>();
    navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        fnd::TargetAction(self, "actionCancel", &TBSyncMediaShareViewController::actionCancel)));
    view()->setBackgroundColor(ui::look::color("BackgroundColor"));
    const double margin = ui::look::metric("SeparatorInset");
    auto label = std::make_shared<ui::Label>(
        fnd::Rect{margin, margin, view()->bounds().width() - 2 * margin, ui::look::metric("ButtonHeight")});
    const auto count = static_cast<int>(shareFiles_.size());
    label->setText(fnd::format("%i item%@", count, count == 1 ? "" : "s"));
    label->setFont(gfx::Font::boldSystemFont(ui::look::metric("TypeSizeTitle")));
    label->setTextColor(ui::look::color("TextColor"));
    label->setBackgroundColor(std::nullopt);
    label->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    view()->addSubview(label);
}
