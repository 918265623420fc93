#include "Classes/Settings/QNSettingsRemoteResetDataViewController.h"

#include "Classes/Model/QNSettings.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "Platform/Services/LocationManager.h"

FND_DEFINE_CLASS(QNSettingsRemoteResetDataViewController, "QNSettingsRemoteResetDataViewController",
                 QNSettingsBaseViewController, c) {
    c.factory();
}

namespace {

QNSettingsRemoteReset& storedSettings() { return *QNSettings::sharedInstance().remoteReset(); }

void setBit(std::int32_t bit, bool on) {
    auto& stored = storedSettings();
    stored.setDataTypes(on ? (stored.dataTypes() | bit) : (stored.dataTypes() & ~bit));
}

} // namespace

QNSettingsRemoteResetDataViewController::QNSettingsRemoteResetDataViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {}

QNSettingsRemoteResetDataViewController::~QNSettingsRemoteResetDataViewController() {
    if (manager_) manager_->stopUpdatingLocation();
}

void QNSettingsRemoteResetDataViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    setSections({sectionOne()});
}

SettingsGUISection::Ptr QNSettingsRemoteResetDataViewController::sectionOne() {
    auto self = sharedSelf<QNSettingsRemoteResetDataViewController>();
    const std::int32_t types = storedSettings().dataTypes();
    auto section = std::make_shared<SettingsGUISection>();

    auto location = std::make_shared<SettingsGUIItemSwitch>("Location", (types & QNSettingsRemoteReset::DataTypeLocation) != 0);
    location->setItemChanged(
        fnd::TargetAction(self, "locationChanged:", &QNSettingsRemoteResetDataViewController::locationChanged));
    section->addItem(location);

    auto photo = std::make_shared<SettingsGUIItemSwitch>("Photo", (types & QNSettingsRemoteReset::DataTypePicture) != 0);
    photo->setItemChanged(fnd::TargetAction(self, "photoChanged:", &QNSettingsRemoteResetDataViewController::photoChanged));
    section->addItem(photo);

    section->setFooter("SkellowReportHelpMessage");
    return section;
}

void QNSettingsRemoteResetDataViewController::locationChanged(SettingsGUIItemSwitch* item) {
    if (!item) return;
    if (item->on()) {
        if (!manager_) manager_ = std::make_shared<svc::LocationManager>();
        manager_->startUpdatingLocation();
    }
    setBit(QNSettingsRemoteReset::DataTypeLocation, item->on());
}

void QNSettingsRemoteResetDataViewController::photoChanged(SettingsGUIItemSwitch* item) {
    if (item) setBit(QNSettingsRemoteReset::DataTypePicture, item->on());
}

void QNSettingsRemoteResetDataViewController::viewWillDisappear(bool animated) {
    QNSettingsBaseViewController::viewWillDisappear(animated);
    QNSettings::sharedInstance().save();
}
