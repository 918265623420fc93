#pragma once
// The receiving screen. It keeps a receiving server running for the life of the process (from
// startServer to stopServer), asks the user whether to accept a device that wants to send, then
// asks for the announced files one after the other, shows each file's progress and hands each
// whole file to its delegate, which files it into the vault. The delegate shows the screen on
// bluetoothConnected and closes it on bluetoothDisconnected.
//
// Main thread only.

#include "Classes/Import/BluetoothFileServerDelegate.h"
#include "Classes/Import/BluetoothServerViewControllerDelegate.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BTFileCell;
class BluetoothFile;
class BluetoothFileServer;

namespace ui {
class BarButtonItem;
class Label;
class NavigationItem;
}

class BluetoothServerViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public BluetoothFileServerDelegate {
    FND_OBJECT()
public:
    BluetoothServerViewController();
    ~BluetoothServerViewController() override;

    std::shared_ptr<BluetoothServerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BluetoothServerViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void startServer();
    void stopServer();
    bool isServerRunning() const { return fileServer_ != nullptr; }
    void actionCancel();
    // Asks for the next file of the list; false when none is left.
    bool getNextFile();
    void acceptedBluetoothConnection(const std::string& peerID);
    void deniedBluetoothConnection(const std::string& peerID);
    void updateBTCell(BTFileCell& cell, const BluetoothFile& file);

    // A file has arrived at its temporary path: the delegate is asked first; a file it refuses,
    // or any file while the server is stopped, is deleted. Names from the peer are cut to their
    // last path component before the delegate sees them.
    void receivedFile(const BluetoothReceivedFile& file);

    const std::shared_ptr<BluetoothFileServer>& fileServer() const { return fileServer_; }
    const std::vector<std::shared_ptr<BluetoothFile>>& fileList() const { return fileList_; }
    std::int32_t fileIndex() const { return fileIndex_; }
    std::int32_t receivedCount() const { return receivedCount_; }

    // Outlets.
    std::shared_ptr<ui::Label> statusLabel() const;
    std::shared_ptr<ui::Label> subStatusLabel() const;
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
    std::shared_ptr<ui::BarButtonItem> cancelButton() const { return cancelButton_; }
    std::shared_ptr<ui::BarButtonItem> doneButton() const { return doneButton_; }
    std::shared_ptr<ui::NavigationItem> navItem() const { return navItem_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::View::Ptr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewWillDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
                                  const ui::IndexPath& indexPath) override;

    void bluetoothServerAcceptConnection(const std::string& peerID, const std::string& displayName) override;
    void bluetoothServerConnectionStateChanged(int state) override;
    void bluetoothServerConnectionFailed(const svc::PeerSessionError& error) override;
    void bluetoothServerReceivedFileList(const std::vector<std::shared_ptr<BluetoothFile>>& files) override;
    void bluetoothServerReceivedFileData(const fnd::Data& data, const std::shared_ptr<BluetoothFile>& file) override;
    void bluetoothServerReceivedFile(const std::shared_ptr<BluetoothFile>& file) override;
    void bluetoothServerCancelledFile(const std::shared_ptr<BluetoothFile>& file) override;

private:
    std::weak_ptr<BluetoothServerViewControllerDelegate> delegate_;
    std::shared_ptr<BluetoothFileServer> fileServer_;
    std::vector<std::shared_ptr<BluetoothFile>> fileList_;
    std::int32_t fileIndex_ = 0;
    std::int32_t receivedCount_ = 0;
    // The labels exist before the view loads: the state arrives from launch on.
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::Label> subStatusLabel_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::BarButtonItem> cancelButton_;
    std::shared_ptr<ui::BarButtonItem> doneButton_;
    std::shared_ptr<ui::NavigationItem> navItem_;
    bool idleTimerHeld_ = false;
    std::string statusText_ = "Send me a file";
    std::string subStatusText_;
};
