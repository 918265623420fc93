#pragma once
// One folder's content inside a vault source of the image chooser: a grid in selection mode while
// on screen. Tapping a picture marks it (only it) and hands its thumbnail to the chooser; tapping a
// folder pushes its content onto the chooser.

#include "Classes/Browsing/SafeMediaViewController.h"

#include <memory>

class ImageImportSourceLibraryMediaViewController;

class SafeMediaImportViewController : public SafeMediaViewController {
    FND_OBJECT()
public:
    SafeMediaImportViewController();
    // What both read-only screens of a vault source allow (this one and the source's root list):
    // the vault screens' answers with nothing to edit, search, filter, sort, add or set.
    static MediaViewCapabilities readOnlyCapabilities();

    std::shared_ptr<ImageImportSourceLibraryMediaViewController> importSourceController() const {
        return importSourceController_.lock();
    }
    void setImportSourceController(std::weak_ptr<ImageImportSourceLibraryMediaViewController> source) {
        importSourceController_ = std::move(source);
    }
    // Room for the chooser's header, bar and segments: 146 points on the iPhone, 166 on the iPad.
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
    void selectedFileLongPress(const std::shared_ptr<File>&, const ui::View::Ptr&) override {}
    void applyiPhoneTaggingButtons(bool) override {}
    double mediaContentExtraHeaderHeight() override { return 0; }
    fnd::EdgeInsets mediaContentInset() override { return {topInset(), 0, 0, 0}; }
    void setViewStyle(int style) override;
    using SafeMediaViewController::setTagging;
    void setTagging(bool tagging, bool animated) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void selectedItem(const std::shared_ptr<File>& file) override;
    void showFolder(const std::shared_ptr<Folder>& folder) override;

    // Opens a folder's content as a screen of the source, pushed onto the layered navigation
    // `from` sits in.
    static void pushFolder(ui::ViewController& from, const std::shared_ptr<Folder>& folder, std::uint32_t types,
                           const std::weak_ptr<ImageImportSourceLibraryMediaViewController>& source);

private:
    std::weak_ptr<ImageImportSourceLibraryMediaViewController> importSourceController_;
};
