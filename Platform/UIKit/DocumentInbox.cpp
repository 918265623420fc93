#include "Platform/UIKit/DocumentInbox.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UIKit/Application.h"

namespace ui {

std::string DocumentInbox::inboxName(const std::string& path) {
    // Never a hidden file, nor a step out of the folder: "..", "." and leading dots go.
    std::string name = fnd::text::lastPathComponent(path);
    while (!name.empty() && name.front() == '.') name.erase(name.begin());
    return name.empty() ? std::string("Document") : name;
}

std::string DocumentInbox::inboxDirectory() { return fnd::Sandbox::documentsDirectory() + "/Inbox"; }

std::string DocumentInbox::openDocument(const std::string& path, const std::string& sourceApplication) {
    const std::string name = inboxName(path);
    const std::string inbox = inboxDirectory();
    if (!fnd::FileManager::createDirectory(inbox, true)) return {};
    const std::string stem = fnd::text::stringByDeletingPathExtension(name);
    const std::string extension = fnd::text::pathExtension(name);
    std::string destination = inbox + "/" + name;
    for (int n = 1; fnd::FileManager::fileExists(destination); ++n)
        destination = inbox + "/" + stem + "-" + std::to_string(n) + (extension.empty() ? "" : "." + extension);
    if (!fnd::FileManager::copyItem(path, destination)) return {};
    if (Application::sharedApplication().openIncomingURL(fnd::URL::fileURLWithPath(destination), sourceApplication))
        return destination;
    fnd::FileManager::removeItem(destination);
    return {};
}

} // namespace ui
