#include "Classes/Import/BluetoothServerViewController.h"

#include "Classes/Import/BTFileCell.h"
#include "Classes/Import/BluetoothFile.h"
#include "Classes/Import/BluetoothFileServer.h"
#include "Classes/Import/BluetoothTransferView.h"
#include "External/libraries/Core/DeviceIdleTimer.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/PathText.h"

#include <algorithm>
#include <cstdio>

FND_DEFINE_CLASS(BluetoothServerViewController, "BluetoothServerViewController", ui::ViewController, c) {}

namespace {
constexpr const char* kBluetoothServerCellIdentifier = "BTFileCell";
} // namespace

BluetoothServerViewController::BluetoothServerViewController() = default;

BluetoothServerViewController::~BluetoothServerViewController() {
    if (fileServer_) {
        fileServer_->setDelegate({});
        fileServer_->stopServer();
    }
    if (idleTimerHeld_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
}

std::shared_ptr<ui::Label> BluetoothServerViewController::statusLabel() const {
    const_cast<BluetoothServerViewController*>(this)->view();
    return statusLabel_;
}

std::shared_ptr<ui::Label> BluetoothServerViewController::subStatusLabel() const {
    const_cast<BluetoothServerViewController*>(this)->view();
    return subStatusLabel_;
}

void BluetoothServerViewController::loadView() {
    auto v = BluetoothTransferView::make("Receive Files");
    statusLabel_ = v.statusLabel;
    subStatusLabel_ = v.subStatusLabel;
    tableView_ = v.tableView;
    navItem_ = v.navItem;
    statusLabel_->setText(statusText_);
    subStatusLabel_->setText(subStatusText_);
    auto self = sharedSelf<BluetoothServerViewController>();
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    cancelButton_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        fnd::TargetAction(self, "actionCancel", &BluetoothServerViewController::actionCancel));
    doneButton_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        fnd::TargetAction(self, "actionCancel", &BluetoothServerViewController::actionCancel));
    setView(v.view);
}

void BluetoothServerViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!idleTimerHeld_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(true);
    idleTimerHeld_ = true;
    navItem_->setLeftBarButtonItem(cancelButton_);
}

void BluetoothServerViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    actionCancel();
}

void BluetoothServerViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (idleTimerHeld_) DeviceIdleTimer::sharedInstance().setIdleTimerDisabled(false);
    idleTimerHeld_ = false;
}

void BluetoothServerViewController::startServer() {
    if (fileServer_) stopServer();
    fileServer_ = std::make_shared<BluetoothFileServer>();
    fileServer_->setDelegate(std::static_pointer_cast<BluetoothServerViewController>(sharedSelf<ui::ViewController>()));
    fileServer_->startServer();
}

void BluetoothServerViewController::stopServer() {
    if (!fileServer_) return;
    auto server = std::move(fileServer_);
    server->cancelTransfer();
    server->disconnect();
    server->stopServer();
    server->setDelegate({});
}

void BluetoothServerViewController::actionCancel() {
    if (!fileServer_) return;
    fileServer_->cancelTransfer();
    fileServer_->disconnect();
}

bool BluetoothServerViewController::getNextFile() {
    if (!fileServer_ || fileIndex_ >= static_cast<std::int32_t>(fileList_.size())) return false;
    fileServer_->getClientFile(fileList_[std::size_t(fileIndex_)]);
    ++fileIndex_;
    return true;
}

void BluetoothServerViewController::acceptedBluetoothConnection(const std::string& peerID) {
    if (auto d = delegate()) d->bluetoothConnected();
    if (fileServer_) fileServer_->acceptConnection(peerID);
}

void BluetoothServerViewController::deniedBluetoothConnection(const std::string& peerID) {
    if (fileServer_) fileServer_->denyConnection(peerID);
}

void BluetoothServerViewController::updateBTCell(BTFileCell& cell, const BluetoothFile& file) {
    cell.showFile(file, "Receiving");
}

void BluetoothServerViewController::receivedFile(const BluetoothReceivedFile& file) {
    auto d = delegate();
    if (fileServer_ && d && d->bluetoothShouldReceiveFile(file)) {
        d->bluetoothReceivedFile(file);
        return;
    }
    std::remove(file.tempPath.c_str());
}

// --- Table -----------------------------------------------------------------------------------------

int BluetoothServerViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(fileList_.size());
}

std::shared_ptr<ui::TableViewCell> BluetoothServerViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<BTFileCell>(tableView.dequeueReusableCellWithIdentifier(kBluetoothServerCellIdentifier));
    if (!cell) cell = std::make_shared<BTFileCell>(ui::TableViewCellStyle::Default, kBluetoothServerCellIdentifier);
    if (indexPath.row >= 0 && indexPath.row < int(fileList_.size()))
        updateBTCell(*cell, *fileList_[std::size_t(indexPath.row)]);
    return cell;
}

std::optional<std::string> BluetoothServerViewController::tableViewTitleForHeaderInSection(ui::TableView&, int) {
    return std::string("Incoming Transfers");
}

ui::View::Ptr BluetoothServerViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int section) {
    return BluetoothTransferView::sectionHeader(tableViewTitleForHeaderInSection(tableView, section).value_or(""));
}

void BluetoothServerViewController::tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell& cell,
                                                           const ui::IndexPath&) {
    if (auto* row = dynamic_cast<BTFileCell*>(&cell)) row->applyLook();
}

// --- The server's reports --------------------------------------------------------------------------

void BluetoothServerViewController::bluetoothServerAcceptConnection(const std::string& peerID,
                                                                    const std::string& displayName) {
    auto self = std::static_pointer_cast<BluetoothServerViewController>(sharedSelf<ui::ViewController>());
    MessageAlert::showYesNoMessage(
        fnd::format("Accept incoming file(s) from %@ ?", displayName), "Incoming File",
        fnd::TargetAction(self, "acceptedBluetoothConnection:",
                          std::function<void(BluetoothServerViewController&, fnd::Object*)>(
                              [peerID](BluetoothServerViewController& c, fnd::Object*) { c.acceptedBluetoothConnection(peerID); })),
        fnd::TargetAction(self, "deniedBluetoothConnection:",
                          std::function<void(BluetoothServerViewController&, fnd::Object*)>(
                              [peerID](BluetoothServerViewController& c, fnd::Object*) { c.deniedBluetoothConnection(peerID); })));
    subStatusText_ = displayName;
    if (subStatusLabel_) subStatusLabel_->setText(displayName);
}

void BluetoothServerViewController::bluetoothServerConnectionStateChanged(int state) {
    statusText_ = "No idea?";
    switch (state) {
    case 0: statusText_ = "Send me a file"; break;
    case 1: statusText_ = "Busy"; break;
    case 2: statusText_ = "Connected"; break;
    case 3: statusText_ = "Disconnected"; break;
    case 4: statusText_ = "Connecting"; break;
    default: break;
    }
    if (statusLabel_) statusLabel_->setText(statusText_);
    if (state == 3)
        if (auto d = delegate()) d->bluetoothDisconnected();
}

void BluetoothServerViewController::bluetoothServerConnectionFailed(const svc::PeerSessionError& error) {
    MessageAlert::showErrorMessage(error.localizedDescription);
}

void BluetoothServerViewController::bluetoothServerReceivedFileList(const std::vector<std::shared_ptr<BluetoothFile>>& files) {
    fileList_ = files;
    fileIndex_ = 0;
    receivedCount_ = 0;
    if (tableView_) tableView_->reloadData();
    getNextFile();
}

void BluetoothServerViewController::bluetoothServerReceivedFileData(const fnd::Data&,
                                                                    const std::shared_ptr<BluetoothFile>& file) {
    if (!tableView_) return;
    auto it = std::find(fileList_.begin(), fileList_.end(), file);
    if (it == fileList_.end()) return;
    const auto indexPath = ui::IndexPath::forRow(int(it - fileList_.begin()), 0);
    if (auto cell = std::dynamic_pointer_cast<BTFileCell>(tableView_->cellForRowAtIndexPath(indexPath)))
        updateBTCell(*cell, *file);
    tableView_->scrollToRowAtIndexPath(indexPath, ui::TableViewScrollPosition::Bottom, true);
}

void BluetoothServerViewController::bluetoothServerReceivedFile(const std::shared_ptr<BluetoothFile>& file) {
    auto keep = sharedSelf<ui::ViewController>();
    ++receivedCount_;
    // The owner files the bytes under names from the peer: only their last component is passed on.
    receivedFile({fnd::text::lastPathComponent(file->path()), fnd::text::lastPathComponent(file->title()),
                  file->tempPath()});
    if (getNextFile()) return;
    MessageAlert::showMessage(fileList_.size() == 1 ? std::string("File received")
                                                    : fnd::format("%i files received", receivedCount_),
                              "Bluetooth Transfer", "OK", fnd::TargetAction());
}

void BluetoothServerViewController::bluetoothServerCancelledFile(const std::shared_ptr<BluetoothFile>&) {
    auto keep = sharedSelf<ui::ViewController>();
    MessageAlert::showInfoMessage("Transfer cancelled by user");
    if (auto d = delegate()) d->bluetoothDisconnected();
}
