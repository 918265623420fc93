#pragma once
// An object that shows or keeps an item of the file system (a file or a folder tree) and wants to
// hear when others read, change or remove it: registered with FileCoordinator::addFilePresenter,
// told about coordinated access by other coordinators, and about changes found in a ubiquity
// container (made by another process or another device).
//
// Messages arrive on presentedItemOperationQueue() (inline on the announcing thread when it is
// null). The accommodating operations must call their handler, once, when the presenter is ready:
// the access they precede waits for it. Every operation has a default body: the handlers are
// called at once and the notices ignored.

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileError.h"
#include "Platform/Foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>

namespace fnd {

class FilePresenter {
public:
    // Given to a presenter that gives up the item; it may hand back a reacquirer, called when the
    // other party is done.
    using Reacquirer = std::function<void()>;
    using Relinquisher = std::function<void(Reacquirer reacquirer)>;
    // Called when the presenter is ready; an error stops the access that was waiting.
    using CompletionHandler = std::function<void(std::optional<FileError> error)>;

    virtual ~FilePresenter() = default;

    // The item presented; null when there is none (such a presenter hears nothing).
    virtual std::optional<URL> presentedItemURL() const = 0;
    virtual std::shared_ptr<DispatchQueue> presentedItemOperationQueue() const = 0;

    // Before another coordinator reads or writes the item (or something inside or around it).
    virtual void relinquishPresentedItemToReader(const Relinquisher& reader) { reader(nullptr); }
    virtual void relinquishPresentedItemToWriter(const Relinquisher& writer) { writer(nullptr); }
    // Before a coordinated write or a read that wants current contents: save unsaved changes.
    virtual void savePresentedItemChangesWithCompletionHandler(const CompletionHandler& done) {
        done(std::nullopt);
    }
    // Before the presented item, or an item inside it, is deleted by a coordinated write.
    virtual void accommodatePresentedItemDeletionWithCompletionHandler(const CompletionHandler& done) {
        done(std::nullopt);
    }
    virtual void accommodatePresentedSubitemDeletionAtURL(const URL&, const CompletionHandler& done) {
        done(std::nullopt);
    }

    // After the fact: the presented item, or an item inside it, was written, appeared or went away.
    virtual void presentedItemDidChange() {}
    virtual void presentedSubitemDidChangeAtURL(const URL&) {}
};

} // namespace fnd
