#pragma once
// What a side bar folder list asks of the side bar controller: its rows, their titles and status
// pictures, and the row the owner tapped.

#include <cstdint>
#include <optional>
#include <string>

class SideBarFoldersViewController;

class SideBarFolderViewControllerDelegate {
public:
    // Row status pictures.
    enum FolderStatus : std::int32_t { StatusNone = 0, StatusCloud = 1, StatusCloudBusy = 2, StatusConversionBusy = 3 };

    virtual ~SideBarFolderViewControllerDelegate() = default;
    virtual std::uint32_t numberOfRowsForSideBarFolder(SideBarFoldersViewController& list) = 0;
    virtual std::optional<std::string> titleForIndex(std::uint32_t row, SideBarFoldersViewController& list) = 0;
    virtual std::int32_t folderStatusForIndex(std::uint32_t row, SideBarFoldersViewController& list) = 0;
    virtual void selectedIndex(std::uint32_t row, SideBarFoldersViewController& list) = 0;
};
