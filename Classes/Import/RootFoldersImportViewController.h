#pragma once
// The root folder list inside a vault source of the image chooser: a grid of the store's root
// folders, each opening as a content screen pushed onto the chooser. Read-only (see
// ReadOnlyImportScreen); no history strip, title or account button either.

#include "Classes/Browsing/RootFoldersViewController.h"
#include "Classes/Import/ReadOnlyImportScreen.h"

#include <memory>

class RootFoldersImportViewController
    : public ReadOnlyImportScreen<RootFoldersViewController, RootFoldersImportViewController> {
    FND_OBJECT()
public:
    RootFoldersImportViewController() = default;

    // Room for the chooser's header, bar and segments: 190 points on the iPhone, 210 on the iPad.
    static double topInset();

    void setupHistoryHeaderViewController() override {}
    void setNavigationItemTitle() override {}
    void viewWillAppear(bool animated) override;
    void selectedItem(const std::shared_ptr<File>& file) override;
    void showFolder(const std::shared_ptr<Folder>& folder) override;
};
