#include "Classes/Import/BluetoothClientViewController.h"

#include "Classes/Import/BTFileCell.h"
#include "Classes/Import/BluetoothFile.h"
#include "Classes/Import/BluetoothFileClient.h"
#include "Classes/Import/BluetoothTransferView.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/Application.h"

#include <algorithm>

FND_DEFINE_CLASS(BluetoothClientViewController, "BluetoothClientViewController", ui::ViewController, c) {}

namespace {
// Not a count: any screen's release lowers it, as the viewer only needs "a share may be up".
bool clientActive = false;
constexpr const char* kCellIdentifier = "BTFileCell";
} // namespace

BluetoothClientViewController::BluetoothClientViewController() {
    clientActive = true;
}

BluetoothClientViewController::~BluetoothClientViewController() {
    clientActive = false;
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (fileClient_) {
        fileClient_->setDelegate({});
        fileClient_->finish();
    }
    if (idleTimerHeld_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
}

bool BluetoothClientViewController::bluetoothClientActive() {
    return clientActive;
}

void BluetoothClientViewController::loadView() {
    auto v = BluetoothTransferView::make("Send Files");
    statusLabel_ = v.statusLabel;
    subStatusLabel_ = v.subStatusLabel;
    tableView_ = v.tableView;
    navItem_ = v.navItem;
    tableView_->setDataSource(sharedSelf<BluetoothClientViewController>());
    tableView_->setDelegate(sharedSelf<BluetoothClientViewController>());
    auto self = sharedSelf<BluetoothClientViewController>();
    cancelButton_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        fnd::TargetAction(self, "actionCancel", &BluetoothClientViewController::actionCancel));
    doneButton_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done, fnd::TargetAction(self, "finished", &BluetoothClientViewController::finished));
    statusLabel_->setText("Waiting for device");
    setView(v.view);
}

void BluetoothClientViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    navItem_->setLeftBarButtonItem(cancelButton_);
}

void BluetoothClientViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    std::weak_ptr<BluetoothClientViewController> weak = sharedSelf<BluetoothClientViewController>();
    fnd::NotificationCenter::defaultCenter().addObserver(this, ui::ApplicationDidEnterBackgroundNotification, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             if (auto self = weak.lock()) self->actionCancel();
                                                         });
}

void BluetoothClientViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (!idleTimerHeld_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(true);
    idleTimerHeld_ = true;
    if (finishedSent_) return;
    fileClient_ = BluetoothFileClient::make();
    fileClient_->setDelegate(sharedSelf<BluetoothClientViewController>());
    fileClient_->searchForClients();
}

void BluetoothClientViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    actionCancel();
}

void BluetoothClientViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (idleTimerHeld_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
    idleTimerHeld_ = false;
}

void BluetoothClientViewController::actionCancel() {
    if (fileClient_) fileClient_->cancelTransfer();
    finished();
}

void BluetoothClientViewController::finished() {
    auto keep = sharedSelf<BluetoothClientViewController>();
    if (auto client = std::move(fileClient_)) {
        client->setDelegate({});
        client->finish();
    }
    // The opener closes the screen on this; a second one would close something else.
    if (finishedSent_) return;
    finishedSent_ = true;
    if (auto d = delegate()) d->bluetoothClientFinished();
}

void BluetoothClientViewController::updateBTCell(BTFileCell& cell, const BluetoothFile& file) {
    cell.showFile(file, "Sending");
}

// --- Table -----------------------------------------------------------------------------------------

int BluetoothClientViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(fileList_.size());
}

std::shared_ptr<ui::TableViewCell> BluetoothClientViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<BTFileCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<BTFileCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    if (indexPath.row >= 0 && indexPath.row < int(fileList_.size()))
        updateBTCell(*cell, *fileList_[std::size_t(indexPath.row)]);
    return cell;
}

std::optional<std::string> BluetoothClientViewController::tableViewTitleForHeaderInSection(ui::TableView&, int) {
    return std::string("Outgoing Transfers");
}

ui::View::Ptr BluetoothClientViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int section) {
    return BluetoothTransferView::sectionHeader(tableViewTitleForHeaderInSection(tableView, section).value_or(""));
}

void BluetoothClientViewController::tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell& cell,
                                                           const ui::IndexPath&) {
    if (auto* row = dynamic_cast<BTFileCell*>(&cell)) row->applyLook();
}

// --- The client's reports --------------------------------------------------------------------------

void BluetoothClientViewController::bluetoothClientConnected(const std::string& peerID, const std::string& displayName) {
    if (auto d = delegate()) d->bluetoothClientSelectedPeer(peerID, displayName);
    if (subStatusLabel_) subStatusLabel_->setText(displayName);
    if (fileClient_) fileClient_->postFiles(fileList_);
}

void BluetoothClientViewController::bluetoothClientConnectionStateChanged(int state) {
    if (!statusLabel_) return;
    statusLabel_->setText("No idea?");
    switch (state) {
    case 0: statusLabel_->setText("Waiting for device"); break;
    case 1: statusLabel_->setText("Unavailable"); break;
    case 2:
        statusLabel_->setText("Connected");
        if (auto d = delegate()) d->bluetoothClientConnected();
        break;
    case 3:
        statusLabel_->setText("Disconnected");
        if (auto d = delegate()) d->bluetoothClientDisconnected();
        break;
    case 4: statusLabel_->setText("Connecting"); break;
    default: break;
    }
}

void BluetoothClientViewController::bluetoothClientCancelledConnect() {
    if (finishedSent_) return;
    finishedSent_ = true;
    if (auto d = delegate()) d->bluetoothClientFinished();
}

void BluetoothClientViewController::bluetoothClientDidFail(const svc::PeerSessionError& error) {
    MessageAlert::showInfoMessage(fnd::format("Connection error %@", error.localizedDescription));
    finished();
}

void BluetoothClientViewController::bluetoothClientSentData(const fnd::Data&, const std::shared_ptr<BluetoothFile>& file) {
    if (!file || !tableView_) return;
    auto it = std::find_if(fileList_.begin(), fileList_.end(), [&](const auto& f) { return f->path() == file->path(); });
    if (it == fileList_.end()) return;
    const auto indexPath = ui::IndexPath::forRow(int(it - fileList_.begin()), 0);
    auto cell = std::dynamic_pointer_cast<BTFileCell>(tableView_->cellForRowAtIndexPath(indexPath));
    if (!cell) return;
    updateBTCell(*cell, **it);
    tableView_->scrollToRowAtIndexPath(indexPath, ui::TableViewScrollPosition::Bottom, true);
}

void BluetoothClientViewController::bluetoothClientSentFile(const std::shared_ptr<BluetoothFile>& file) {
    if (file && !fileList_.empty() && fileList_.back() == file) finished();
}

void BluetoothClientViewController::bluetoothClientCancelledFile(const std::shared_ptr<BluetoothFile>&) {
    MessageAlert::showInfoMessage("Transfer cancelled by user");
}
