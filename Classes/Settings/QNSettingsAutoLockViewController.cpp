#include "Classes/Settings/QNSettingsAutoLockViewController.h"

#include "Classes/Model/AutoLockManager.h"
#include "Classes/Model/QNSettings.h"
#include "External/libraries/HXUI/Settings/SettingsGUILabelItem.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"

#include <algorithm>
#include <any>

FND_DEFINE_CLASS(QNSettingsAutoLockViewController, "QNSettingsAutoLockViewController", QNSettingsBaseViewController,
                 c) {
    c.factory();
}

namespace {

struct SettingsAutoLockChoice {
    const char* label;
    std::int32_t value;
};

constexpr SettingsAutoLockChoice kTypes[] = {
    {"High", QNSettingsSecurity::AutoLockOnResignActive},
    {"Medium", QNSettingsSecurity::AutoLockOnBackground},
    {"Timer", QNSettingsSecurity::AutoLockAfterIdleTime},
};

constexpr SettingsAutoLockChoice kTimes[] = {
    {"1 Minute", 60},   {"2 Minutes", 120},  {"3 Minutes", 180}, {"4 Minutes", 240},
    {"5 Minutes", 300}, {"10 Minutes", 600}, {"30 Minutes", 1800}, {"1 Hour", 3600},
};

QNSettingsSecurity& settingsAutoLockSecurity() { return *QNSettings::sharedInstance().security(); }

std::int32_t rowValue(const SettingsGUILabelItem* row) {
    const auto* value = std::any_cast<std::int32_t>(&row->userInfo());
    return value ? *value : 0;
}

} // namespace

QNSettingsAutoLockViewController::QNSettingsAutoLockViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {}

QNSettingsAutoLockViewController::~QNSettingsAutoLockViewController() = default;

std::optional<std::string> QNSettingsAutoLockViewController::typeFooterText(std::int32_t autoLockType) {
    switch (autoLockType) {
    case QNSettingsSecurity::AutoLockOnResignActive:
        return fnd::localized("AutoLockHighDescription");
    case QNSettingsSecurity::AutoLockOnBackground:
        return fnd::localized("AutoLockMediumDescription");
    case QNSettingsSecurity::AutoLockAfterIdleTime:
        return fnd::localized("AutoLockTimerDescription");
    case QNSettingsSecurity::AutoLockNever:
        return std::string("Off - WARNING: The app will never show the lock screen after startup unless the user "
                           "changes accounts or force quits the app.");
    default:
        return std::nullopt;
    }
}

void QNSettingsAutoLockViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    Sections sections{typeSection()};
    if (settingsAutoLockSecurity().autoLockType() == QNSettingsSecurity::AutoLockAfterIdleTime) sections.push_back(timerSection());
    setSections(std::move(sections));
}

SettingsGUISection::Ptr QNSettingsAutoLockViewController::typeSection() {
    auto self = sharedSelf<QNSettingsAutoLockViewController>();
    const std::int32_t current = settingsAutoLockSecurity().autoLockType();
    auto section = std::make_shared<SettingsGUISection>();
    for (const SettingsAutoLockChoice& choice : kTypes) {
        auto row = std::make_shared<SettingsGUILabelItem>(choice.label);
        row->setUserInfo(choice.value);
        if (choice.value == current) {
            row->setIsDisclosure(true);
            row->setDisclosureType(SettingsGUILabelItem::kDisclosureCheckmark);
        }
        row->setSelectAction(
            fnd::TargetAction(self, "actionTypeChanged:", &QNSettingsAutoLockViewController::actionTypeChanged));
        section->addItem(row);
    }
    section->setFooter(typeFooterText(current).value_or(""));
    return section;
}

SettingsGUISection::Ptr QNSettingsAutoLockViewController::timerSection() {
    auto self = sharedSelf<QNSettingsAutoLockViewController>();
    const std::int32_t seconds = std::max<std::int32_t>(settingsAutoLockSecurity().autoLockTimerSeconds(), AutoLockManager::kMinimumIdleSeconds);
    auto section = std::make_shared<SettingsGUISection>("Timer");
    for (const SettingsAutoLockChoice& choice : kTimes) {
        auto row = std::make_shared<SettingsGUILabelItem>(choice.label);
        row->setUserInfo(choice.value);
        if (choice.value == seconds) {
            row->setIsDisclosure(true);
            row->setDisclosureType(SettingsGUILabelItem::kDisclosureCheckmark);
        }
        row->setSelectAction(
            fnd::TargetAction(self, "actionTimerChanged:", &QNSettingsAutoLockViewController::actionTimerChanged));
        section->addItem(row);
    }
    return section;
}

void QNSettingsAutoLockViewController::actionTypeChanged(SettingsGUILabelItem* row) {
    if (!row) return;
    const std::int32_t type = rowValue(row);
    settingsAutoLockSecurity().setAutoLockType(type);
    QNSettings::sharedInstance().save();
    reloadSections();
    AutoLockManager::defaultManager().refreshSecurityType();
    Relaymark::sharedInstance().registerEvent(fnd::format("set-autolock-type-%d", type));
}

void QNSettingsAutoLockViewController::actionTimerChanged(SettingsGUILabelItem* row) {
    if (!row) return;
    settingsAutoLockSecurity().setAutoLockTimerSeconds(std::max<std::int32_t>(rowValue(row), AutoLockManager::kMinimumIdleSeconds));
    QNSettings::sharedInstance().save();
    reloadSections();
}
