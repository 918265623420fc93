#pragma once
// The root folder list inside a vault source of the image chooser: a grid of the store's root
// folders, each opening as a content screen pushed onto the chooser. Nothing can be edited,
// searched, sorted or added.

#include "Classes/Browsing/RootFoldersViewController.h"

#include <memory>

class ImageImportSourceLibraryMediaViewController;

class RootFoldersImportViewController : public RootFoldersViewController {
    FND_OBJECT()
public:
    RootFoldersImportViewController();

    std::shared_ptr<ImageImportSourceLibraryMediaViewController> importSourceController() const {
        return importSourceController_.lock();
    }
    void setImportSourceController(std::weak_ptr<ImageImportSourceLibraryMediaViewController> source) {
        importSourceController_ = std::move(source);
    }
    // Room for the chooser's header, bar and segments: 190 points on the iPhone, 210 on the iPad.
    static double topInset();

    std::optional<std::string> getTotalUnitString() override { return std::nullopt; }
    // No count summary under the items.
    ui::View::Ptr mediaContentFooterView() override { return nullptr; }
    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>&) override {
        return {};
    }
    void sortData() override {}
    void createiPhoneToolbar() override {}
    void createMultiActionToolbar() override {}
    void updateMultiButtons() override {}
    void showHideiPhoneMultiSelectButton(bool) override {}
    void purgeSubItems(const fnd::Notification&) override {}
    void loadAndRefreshView(const fnd::Notification&) override {}
    void setupHistoryHeaderViewController() override {}
    void selectedFileLongPress(const std::shared_ptr<File>&, const ui::View::Ptr&) override {}
    void setNavigationItemTitle() override {}
    void addUserAccountButton() override {}
    double mediaContentExtraHeaderHeight() override { return 0; }
    fnd::EdgeInsets mediaContentInset() override { return {topInset(), 0, 0, 0}; }
    // Shows the style without saving it to the account.
    void setViewStyle(int style) override;
    void viewWillAppear(bool animated) override;
    void selectedItem(const std::shared_ptr<File>& file) override;
    void showFolder(const std::shared_ptr<Folder>& folder) override;

private:
    std::weak_ptr<ImageImportSourceLibraryMediaViewController> importSourceController_;
};
