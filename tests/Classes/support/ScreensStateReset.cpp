// Linked into the programs of the screens and the rooms above them: the FTP server's manager is
// dropped with the rest of the process state before and after each test, and the viewer's picture
// loader stops with the queues at the end of a vault test.

#include "Classes/Import/QNFTPServerManager.h"
#include "Classes/Viewer/AsyncImage.h"
#include "Classes/support/AccountsFixture.h"
#include "Classes/support/VaultFixture.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    testsupport::AccountsFixture::addProcessStateReset(&QNFTPServerManager::resetForTesting);
    testsupport::addPictureWorkStop(&AsyncImage::stopLoading);
    return true;
}();

} // namespace
