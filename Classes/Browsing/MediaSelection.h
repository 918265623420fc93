#pragma once
// A browsing screen's multiple selection: whether one runs, the items it holds in the order they
// were picked, and the marks on the items themselves (File::tagged), which the cells draw. The
// screen owns one and decides what starting and ending a selection shows; the part keeps the list
// and the marks in step. It calls into no view: the operations that change marks answer the items
// they touched, for the screen to redraw.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class File;

class MediaSelection {
public:
    using FileList = std::vector<std::shared_ptr<File>>;

    bool active() const { return active_; }
    // Starts or ends a selection; either way it starts from nothing held.
    void setActive(bool active) {
        items_.clear();
        active_ = active;
    }
    // The items held, in the order they were picked.
    FileList& items() { return items_; }
    const FileList& items() const { return items_; }
    bool contains(const std::shared_ptr<File>& file) const;

    // Picks `file`, or lets it go when held; answers whether it is held now.
    bool toggle(const std::shared_ptr<File>& file);
    // Each of `shown` that may be picked (File::canMultiSelect) is held and marked.
    FileList selectAll(const FileList& shown);
    // Each of `shown` is let go and unmarked.
    FileList selectNone(const FileList& shown);
    // Each of `shown` held is let go, each other one that may be picked is held.
    FileList invert(const FileList& shown);
    // Clears the marks of `items` (the listed ones, when a selection ends).
    static void unmark(const FileList& items);

    // The screen's title before the selection began, given back when it ends.
    const std::optional<std::string>& titleBefore() const { return titleBefore_; }
    void setTitleBefore(std::optional<std::string> title) { titleBefore_ = std::move(title); }
    // While set, a selection that runs is not started afresh when the screen appears again (a
    // folder picker shown over it meanwhile).
    bool keptOnAppear() const { return keptOnAppear_; }
    void setKeptOnAppear(bool kept) { keptOnAppear_ = kept; }

private:
    bool active_ = false;
    FileList items_;
    std::optional<std::string> titleBefore_;
    bool keptOnAppear_ = false;
};
