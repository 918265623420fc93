#pragma once
// What the two vault screens of the image chooser's library source share (the root folder list
// and a folder's content): they show the vault read-only, as a grid under the chooser's header,
// bar and segments, and hand what is picked to the source they belong to. Nothing can be edited,
// searched, filtered, sorted, added or set; no toolbar, item menu, in-place editor or count
// summary shows, and the model's refresh and purge notifications leave the listing as it is.
//
// `Screen` is the vault screen made read-only (SafeMediaViewController or one derived from it);
// `Self` the screen made of it, which answers `static double topInset()`: the room left above the
// first row.

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/SafeMediaViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class ImageImportSourceLibraryMediaViewController;

template <class Screen, class Self> class ReadOnlyImportScreen : public Screen {
    static_assert(std::is_base_of_v<SafeMediaViewController, Screen>, "a read-only import screen shows the vault");

public:
    ReadOnlyImportScreen() {
        this->setCapabilities(readOnlyCapabilities());
        // The first row starts under the chooser's header, bar and segments; no header is
        // collapsed into the content.
        this->presentation().setFixedContentInset([] { return fnd::EdgeInsets{Self::topInset(), 0, 0, 0}; });
        this->presentation().setHeaderInitiallyCollapsed(false);
    }

    // The vault screens' answers with nothing to edit, search, filter, sort, add or set.
    static MediaViewCapabilities readOnlyCapabilities() {
        auto readOnly = SafeMediaViewController::vaultCapabilities();
        readOnly.sort = readOnly.edit = MediaViewCapabilities::WithItems::Never;
        readOnly.searchLocal = readOnly.searchGlobal = false;
        readOnly.filter = false;
        readOnly.accessSettings = false;
        readOnly.import = false;
        readOnly.folderAdd = false;
        readOnly.accountButton = false;
        return readOnly;
    }

    std::shared_ptr<ImageImportSourceLibraryMediaViewController> importSourceController() const {
        return importSourceController_.lock();
    }
    void setImportSourceController(std::weak_ptr<ImageImportSourceLibraryMediaViewController> source) {
        importSourceController_ = std::move(source);
    }

    // Shows the style without saving it to the account; the first row starts under the chooser's
    // header, bar and segments.
    void setViewStyle(int style) override {
        auto& presentation = this->presentation();
        presentation.storeViewStyle(style);
        presentation.refresh(true);
        presentation.updateContentInset(false);
        if (auto content = presentation.selectedViewController())
            content->setScrollOffset({0, -presentation.contentInset().top}, false);
    }

    // No count summary under the items.
    std::string getTotalUnitStringText() override { return {}; }
    ui::View::Ptr mediaContentFooterView() override { return nullptr; }
    // No item menu, no in-place editor.
    std::vector<std::shared_ptr<HXActionSheetItem>> itemsForSecondaryAction(const std::shared_ptr<File>&) override {
        return {};
    }
    void selectedFileLongPress(const std::shared_ptr<File>&, const ui::View::Ptr&) override {}
    // Listed as loaded; the model's notifications change nothing shown.
    void sortData() override {}
    void purgeSubItems(const fnd::Notification&) override {}
    void loadAndRefreshView(const fnd::Notification&) override {}
    // No toolbars.
    void createiPhoneToolbar() override {}
    void createMultiActionToolbar() override {}
    void updateMultiButtons() override {}
    void showHideiPhoneMultiSelectButton(bool) override {}

protected:
    const std::weak_ptr<ImageImportSourceLibraryMediaViewController>& importSource() const {
        return importSourceController_;
    }

private:
    std::weak_ptr<ImageImportSourceLibraryMediaViewController> importSourceController_;
};
