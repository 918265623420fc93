#include "Platform/UIKit/DocumentInteractionController.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Thread.h"

#include <cerrno>
#include <sstream>

#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

FND_DEFINE_CLASS(ui::DocumentInteractionController, "UIDocumentInteractionController", fnd::Object, c) {}

namespace ui {

namespace {

std::mutex openerLock;
std::optional<std::string>& openerCommand() {
    static std::optional<std::string> command;
    return command;
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A regular file the user can read: the opener is never handed a folder, a device or a pipe.
bool isReadableFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), R_OK) == 0;
}

} // namespace

DocumentInteractionController::DocumentInteractionController(fnd::URL url) : url_(std::move(url)) {}

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    const fnd::URL& url) {
    return std::make_shared<DocumentInteractionController>(url);
}

void DocumentInteractionController::setOpenerCommand(std::optional<std::string> command) {
    std::lock_guard guard(openerLock);
    openerCommand() = std::move(command);
}

std::optional<std::string> DocumentInteractionController::resolvedOpener() {
    std::string command;
    {
        std::lock_guard guard(openerLock);
        command = openerCommand().value_or("xdg-open");
    }
    if (command.empty()) return std::nullopt;
    if (command.find('/') != std::string::npos)
        return isExecutableFile(command) ? std::optional(command) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + command;
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

bool DocumentInteractionController::presentOpenInMenuFromRect(const gfx::Rect&, const std::shared_ptr<View>&, bool) {
    return present();
}

bool DocumentInteractionController::presentOpenInMenuFromBarButtonItem(const std::shared_ptr<BarButtonItem>&, bool) {
    return present();
}

bool DocumentInteractionController::present() {
    if (presented_ || !url_.isFileURL()) return false;
    const std::string file = url_.path();
    if (!isReadableFile(file)) return false;
    auto opener = resolvedOpener();
    if (!opener) return false;
    presented_ = true;
    self_ = sharedSelf<DocumentInteractionController>();
    const std::string application = fnd::text::lastPathComponent(*opener);
    auto weak = weakSelf<DocumentInteractionController>();
    fnd::RunLoop::main().perform([weak, opener = *opener, file, application] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->documentInteractionControllerWillBeginSendingToApplication(*self, application);
        fnd::Thread::detach([weak, opener, file, application] {
            const char* argv[] = {opener.c_str(), file.c_str(), nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, opener.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) == 0) {
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }
            fnd::RunLoop::main().perform([weak, application] {
                auto self = weak.lock();
                if (!self) return;
                auto keep = std::move(self->self_);
                self->presented_ = false;
                if (auto d = self->delegate()) {
                    d->documentInteractionControllerDidEndSendingToApplication(*self, application);
                    d->documentInteractionControllerDidDismissOpenInMenu(*self);
                }
            });
        });
    });
    return true;
}

} // namespace ui
