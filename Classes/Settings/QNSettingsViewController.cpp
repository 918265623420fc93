#include "Classes/Settings/QNSettingsViewController.h"

#include "Classes/Settings/QNSettingsRemoteResetViewController.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TableViewCell.h"

FND_DEFINE_CLASS(QNSettingsViewController, "QNSettingsViewController", ui::TableViewController, c) {}

QNSettingsViewController::QNSettingsViewController() { initWithStyle(ui::TableViewStyle::Grouped); }
QNSettingsViewController::~QNSettingsViewController() = default;

void QNSettingsViewController::showFromView(const std::shared_ptr<ui::ViewController>& presenter) {
    if (!presenter) return;
    setTitle(fnd::localized("Settings"));
    auto nav = ui::NavigationController::withRootViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    if (DeviceType::isiPadUI()) nav->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    presenter->presentViewController(nav, true);
}

void QNSettingsViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    tableView()->setBackgroundColor(ui::look::color("BackgroundColor"));
    auto self = std::dynamic_pointer_cast<QNSettingsViewController>(shared_from_this());
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done, fnd::TargetAction(self, "actionDone", &QNSettingsViewController::actionDone)));
}

int QNSettingsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::TableViewCell> QNSettingsViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                            const ui::IndexPath&) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    cell->setBackgroundColor(ui::look::color("SurfaceColor"));
    cell->textLabel()->setTextColor(ui::look::color("TextColor"));
    cell->textLabel()->setText(fnd::localized("Skellow"));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void QNSettingsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    actionSkellow();
}

void QNSettingsViewController::actionSkellow() {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!nav) return;
    nav->pushViewController(std::make_shared<QNSettingsRemoteResetViewController>(), true);
}

void QNSettingsViewController::actionDone() { dismissViewControllerAnimated(true); }
