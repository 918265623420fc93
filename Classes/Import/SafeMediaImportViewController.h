#pragma once
// One folder's content inside a vault source of the image chooser: a grid in selection mode while
// on screen, read-only otherwise (see ReadOnlyImportScreen). Tapping a picture marks it (only it)
// and hands its thumbnail to the chooser; tapping a folder pushes its content onto the chooser.

#include "Classes/Browsing/SafeMediaViewController.h"
#include "Classes/Import/ReadOnlyImportScreen.h"

#include <cstdint>
#include <memory>

class SafeMediaImportViewController
    : public ReadOnlyImportScreen<SafeMediaViewController, SafeMediaImportViewController> {
    FND_OBJECT()
public:
    SafeMediaImportViewController() = default;

    // Room for the chooser's header, bar and segments: 146 points on the iPhone, 166 on the iPad.
    static double topInset();

    // Selecting stays on while the screen shows, without the iPhone's selection buttons.
    void applyiPhoneTaggingButtons(bool) override {}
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
};
