#pragma once
// Runs every store operation with relative paths that would lead out of a store's root ("../x",
// "a/../../x", absolute paths, a folder that is a symbolic link pointing outside, writing through
// a last link that points outside) and checks that each is refused and that nothing outside the
// root is read, written, moved or removed.

#include "External/libraries/FileManagement/FileStoreProtocol.h"

#include <string>

namespace testsupport {

// `root` is the store's root (it must exist); `outside` a folder outside it that the checks fill
// with a bait file and a folder.
void expectEscapingPathsRefused(FileStoreProtocol& store, const std::string& root,
                                const std::string& outside);

} // namespace testsupport
