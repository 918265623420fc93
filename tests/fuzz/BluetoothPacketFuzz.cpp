// libFuzzer target: arbitrary packets into both ends of a Bluetooth transfer, in whatever state
// the earlier packets left them. The input is a series of packets, each a length byte and that
// many bytes; every packet goes to the receiver (from its connected sender) and to the sender
// (from its receiver). Nothing may crash, the receiver may never count more bytes than a file
// announced, and no temporary file may outlive the file it belongs to. Built and run by
// scripts/fuzz bluetooth_packet; the normal test build feeds seeded random packets through the
// same ends instead (BluetoothTest.RandomPacketsKeepBothEndsSound).

#include "Classes/Import/BluetoothFile.h"
#include "Classes/Import/BluetoothFileClient.h"
#include "Classes/Import/BluetoothFileServer.h"
#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Services/PeerSession.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdlib.h>

namespace {

struct Ends {
    Ends() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bluetooth-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        fnd::Sandbox::configure(pattern + "/home", pattern + "/iCloud");
        library = ApplicationCategories::libraryDirectory();
        const std::string source = pattern + "/a.jpg";
        std::ofstream(source) << "forty bytes of picture, more or less....";
        file = std::make_shared<BluetoothFile>();
        file->setTitle("a.jpg");
        file->setPath(source);
        session = svc::PeerSession::make("fuzz", std::string("Fuzz"), svc::PeerSessionMode::Server);
    }
    std::string library;
    std::shared_ptr<BluetoothFile> file;
    std::shared_ptr<svc::PeerSession> session; // never made available: replies go nowhere
};

int temporaryFiles(const std::string& library) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(library))
        if (entry.path().filename().string().starts_with("filetmp.")) ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Ends ends;
    auto server = std::make_shared<BluetoothFileServer>();
    server->sessionPeerDidChangeState(*ends.session, "peer", svc::PeerConnectionState::Connected);
    auto client = BluetoothFileClient::make();
    client->postFiles({ends.file});
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t length = std::min<std::size_t>(data[pos], size - pos - 1);
        const fnd::Data packet(data + pos + 1, data + pos + 1 + length);
        pos += 1 + length;
        server->receiveData(packet, "peer", *ends.session);
        client->receiveData(packet, "", *ends.session);
        if (auto receiving = server->receivingFile()) {
            if (receiving->dataProcessed() > receiving->fileSize() || receiving->percentageDone() < 0 ||
                receiving->percentageDone() > 100)
                std::abort();
        }
        if (temporaryFiles(ends.library) > (server->receivingFile() ? 1 : 0)) std::abort();
    }
    // A file whose sender goes away leaves nothing behind.
    server->sessionPeerDidChangeState(*ends.session, "peer", svc::PeerConnectionState::Disconnected);
    if (temporaryFiles(ends.library) != 0) std::abort();
    return 0;
}
