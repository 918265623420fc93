// Linked into the programs of the screens and the rooms above them: the FTP server's manager is
// dropped with the rest of the process state before and after each test, the viewer's picture
// loader stops with the queues at the end of a vault test, and the frame's screen opener is the
// program's, as the application delegate installs it when it starts.

#include "Classes/Frame/FrameScreenOpener.h"
#include "Classes/Import/QNFTPServerManager.h"
#include "Classes/Viewer/AsyncImage.h"
#include "Classes/support/AccountsFixture.h"
#include "Classes/support/VaultFixture.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    testsupport::AccountsFixture::addProcessStateReset(&QNFTPServerManager::resetForTesting);
    testsupport::addPictureWorkStop(&AsyncImage::stopLoading);
    FrameScreenOpener::install();
    return true;
}();

} // namespace
