#pragma once
// What a browsing screen lets the user do now: its MediaViewCapabilities read against the screen's
// state (its items, whether a first load has finished, the rules a kind of screen set). Made for
// one reading (MediaViewController::allows()) and dropped: it holds the screen by reference, so it
// lives no longer than the expression that asked.
//
// A kind of screen changes these answers through the value its constructor hands over, never by
// overriding a reader.
//
// Main thread only, like the capabilities' rules.

#include <memory>

class File;
class MediaViewController;

class MediaViewAllows {
public:
    explicit MediaViewAllows(const MediaViewController& screen) : screen_(screen) {}

    // The sort options, the view-style switch and the Edit button.
    bool canSort() const;
    bool canChangeViewStyle() const;
    bool canEdit() const;
    // The add button.
    bool canImport() const;
    // Deleting items at all.
    bool canDelete() const;
    // An add button in the iPad breadcrumb bar.
    bool allowFolderAddFunctionality() const;
    bool canShareMorwenth() const;
    // One item: its own rule, else the screen-wide answer (moving: capabilities' moveFiles;
    // deleting: canDelete; editing: yes).
    bool canMoveFile(const std::shared_ptr<File>& file) const;
    bool canDeleteFile(const std::shared_ptr<File>& file) const;
    bool canEditFile(const std::shared_ptr<File>& file) const;
    // The row's own swiped delete; none unless the screen set a rule.
    bool canHandleDeleteActionForFile(const std::shared_ptr<File>& file) const;
    // What the viewer shown from the screen offers for the item on view: sharing, and deleting
    // (its rule, else yes).
    bool viewerCanShareFile() const;
    bool viewerCanDeleteFile(const std::shared_ptr<File>& file) const;

private:
    const MediaViewController& screen_;
};
