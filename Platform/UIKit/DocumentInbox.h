#pragma once
// Files another application hands over ("Open In"), as the platform delivers them: each is copied
// into "Documents/Inbox" under its own last name component (made visible and free of clashes) and
// offered to the application delegate as a file URL. A copy the delegate refuses is removed again.
//
// Main thread only.

#include <string>

namespace ui {

class DocumentInbox {
public:
    // The copy's path, or empty when the file cannot be copied or the delegate refused it.
    static std::string openDocument(const std::string& path, const std::string& sourceApplication = {});
    // The folder the copies go into: the sandbox's "Documents/Inbox".
    static std::string inboxDirectory();
    // The name a handed-over file gets: its last component, without leading dots; "Document"
    // when nothing is left.
    static std::string inboxName(const std::string& path);
};

} // namespace ui
