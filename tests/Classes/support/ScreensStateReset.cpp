// Linked into the programs of the screens and the rooms above them: the FTP server's manager is
// dropped with the rest of the process state before and after each test.

#include "Classes/Import/QNFTPServerManager.h"
#include "Classes/support/AccountsFixture.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    testsupport::AccountsFixture::addProcessStateReset(&QNFTPServerManager::resetForTesting);
    return true;
}();

} // namespace
