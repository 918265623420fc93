#pragma once
// What a browsing screen lets the user do: sort, search, filter, edit, import, delete, move, the
// view styles it shows. Each kind of screen hands one value to MediaViewController when it is made
// (setCapabilities); MediaViewAllows reads it against the screen's state.
//
// Most answers are fixed. Those that follow the screen's state (the sync service's rights, the
// iCloud container being found) are rules: small functions asked each time with the screen they
// answer for, so a value holds no screen and one constant serves every screen of a kind.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class File;
class MediaViewController;

struct MediaViewCapabilities {
    using Rule = std::function<bool(const MediaViewController&)>;
    // A yes or no: fixed, or a rule asked each time it is read.
    class Switch {
    public:
        Switch(bool on) : on_(on) {} // a fixed answer reads as a plain bool
        Switch(Rule rule) : rule_(std::move(rule)) {}
        bool operator()(const MediaViewController& screen) const { return rule_ ? rule_(screen) : on_; }

    private:
        bool on_ = false;
        Rule rule_;
    };
    // An answer for one item; unset, the screen-wide answer stands (MediaViewAllows).
    using FileRule = std::function<bool(const MediaViewController&, const std::shared_ptr<File>&)>;
    // Actions that need items to act on: never, always, once there are items, or once there are
    // items and also before the first load has finished.
    enum class WithItems { Never, Always, WhenAny, WhenAnyOrNotLoaded };

    WithItems sort = WithItems::WhenAny;
    WithItems changeViewStyle = WithItems::WhenAny;
    // The Edit button (multi-selection).
    WithItems edit = WithItems::WhenAnyOrNotLoaded;
    // The custom order among the sort options.
    bool customSort = true;
    bool moveFiles = true;
    bool createFolder = true;
    bool viewStyleGrid = true;
    bool viewStyleList = true;
    bool accessSettings = true;
    // The log-out button of a keypad-locked account on the root lists (MediaToolbar).
    bool accountButton = true;
    bool searchLocal = true;
    bool searchGlobal = true;
    // The media filter over the content.
    bool filter = true;
    // The add button.
    Switch import = true;
    Switch deleteFiles = true;
    // An add button in the iPad breadcrumb bar.
    Switch folderAdd = false;
    Switch shareMorwenth = false;
    FileRule moveFile;     // unset: moveFiles
    FileRule deleteFile;   // unset: deleteFiles
    FileRule editFile;     // unset: yes
    FileRule deleteAction; // the row's own delete action; unset: none
    // What the viewer shown from the screen offers: sharing the item on view, and deleting it.
    bool viewerShare = true;
    FileRule viewerDeleteFile; // unset: yes

    bool searches() const { return searchLocal || searchGlobal; }
    // Screens that list things to pick from (a destination folder, a share): a list only, with
    // nothing to edit, search or add from the breadcrumb bar.
    MediaViewCapabilities& forPicking() {
        viewStyleGrid = false;
        edit = WithItems::Never;
        searchLocal = searchGlobal = false;
        folderAdd = false;
        return *this;
    }
    // Screens of found items: no further search, custom order, adding, settings or filter.
    MediaViewCapabilities& forFoundItems() {
        searchLocal = searchGlobal = false;
        customSort = false;
        import = false;
        accessSettings = false;
        filter = false;
        return *this;
    }
    // Whether an action of `when` is offered with `count` items, `loaded` telling whether a first
    // load has finished.
    static bool offered(WithItems when, std::size_t count, bool loaded) {
        switch (when) {
        case WithItems::Never: return false;
        case WithItems::Always: return true;
        case WithItems::WhenAny: return count != 0;
        case WithItems::WhenAnyOrNotLoaded: return !loaded || count != 0;
        }
        return false;
    }
    // A rule that reads a screen of kind `Screen` (answering no for any other kind).
    template <class Screen, class F> static Rule ruleOf(F f) {
        return [f = std::move(f)](const MediaViewController& screen) {
            const auto* own = dynamic_cast<const Screen*>(&screen);
            return own != nullptr && f(*own);
        };
    }
    template <class Screen, class F> static FileRule fileRuleOf(F f) {
        return [f = std::move(f)](const MediaViewController& screen, const std::shared_ptr<File>& file) {
            const auto* own = dynamic_cast<const Screen*>(&screen);
            return own != nullptr && f(*own, file);
        };
    }
};
