// The transfer between two devices over peer sessions on 127.0.0.1: whole files in order, the
// edge sizes of the chunking, cancels, declines, and what a misbehaving peer cannot do.
#include "BluetoothFixture.h"

namespace importtest {
namespace {

using namespace std::string_literals;

TEST_F(BluetoothTest, FilesArriveWholeWhateverTheirSizeAndEnding) {
    struct Case {
        const char* name;
        std::size_t size;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"one-chunk.jpg", 32768, {}},
        {"empty.jpg", 0, {}},
        {"over-two-chunks.mov", 65539, {}},
        {"ends-in-eof.jpg", 0, "picture bytes...EOF"},
        {"exactly-eof.jpg", 0, "EOF"},
        {"exactly-stp.jpg", 0, "STP"},
        {"chunk-then-eof.jpg", 0, std::string(32768, 'x') + "EOF"},
    };
    for (const auto& c : cases) senderLog->files.push_back(sendable(c.name, c.size, c.text));
    ASSERT_TRUE(connect());
    EXPECT_EQ(senderLog->connectedName, "Tamblor - " + fnd::Device::name());
    ASSERT_TRUE(turn([&] { return receiverLog->done() && senderLog->sent.size() == cases.size(); }));
    EXPECT_TRUE(receiverLog->cancelled.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(receiverLog->received[c.name], fileText(scratch.file(c.name)));
    }
    // Progress ends at 100 on both sides, empty file included (no division by zero).
    for (const auto& file : senderLog->files) EXPECT_EQ(file->percentageDone(), 100) << file->title();
    for (const auto& file : receiverLog->list) EXPECT_EQ(file->percentageDone(), file->fileSize() ? 100 : 0) << file->title();
    EXPECT_TRUE(leftTemporaryFiles().empty());
    EXPECT_EQ(server->controlState(), 0);
    EXPECT_EQ(client->controlState(), 0);
}

TEST_F(BluetoothTest, PercentageStaysWithinItsRange) {
    struct Case {
        std::int32_t size, processed;
        int percent;
    };
    for (const Case& c : std::vector<Case>{{100, 0, 0}, {100, 50, 50}, {2048000, 1024000, 50}, {3, 6, 100},
                                           {0, 3, 100}, {0, 0, 0}, {-5, 10, 100}, {100, -4, 0}, {7, 1, 14}}) {
        BluetoothFile file;
        file.setFileSize(c.size);
        file.setDataProcessed(c.processed);
        EXPECT_EQ(file.percentageDone(), c.percent) << c.size << " " << c.processed;
    }
}

TEST_F(BluetoothTest, ACancelBySenderOrReceiverLeavesNoTemporaryFile) {
    for (bool bySender : {true, false}) {
        SCOPED_TRACE(bySender ? "sender" : "receiver");
        senderLog = std::make_shared<SenderLog>();
        senderLog->files = {sendable("big.mov", 3000000)};
        receiverLog->cancelled.clear();
        // A file of many chunks, each a round trip, so the cancel lands mid-file.
        ASSERT_TRUE(connect());
        ASSERT_TRUE(turn([&] { return receiverLog->dataPackets > 0; }));
        EXPECT_EQ(leftTemporaryFiles().size(), 1u);
        if (bySender)
            client->cancelTransfer();
        else
            server->cancelTransfer();
        ASSERT_TRUE(turn([&] { return !receiverLog->cancelled.empty() && client->controlState() == 0; }));
        EXPECT_EQ(senderLog->cancelled, std::vector<std::string>{"big.mov"});
        EXPECT_TRUE(leftTemporaryFiles().empty());
        EXPECT_TRUE(receiverLog->received.empty());
        client->finish();
        client.reset();
        server->stopServer();
        receiverLog->dataPackets = 0;
        receiverLog->list.clear();
    }
}

TEST_F(BluetoothTest, ADeclinedSenderStaysUnconnectedAndTheReceiverIdle) {
    receiverLog->accept = false;
    senderLog->files = {sendable("a.jpg", 10)};
    ASSERT_TRUE(connect());
    EXPECT_EQ(receiverLog->askers.size(), 1u);
    EXPECT_EQ(client->connectionState(), 0);
    EXPECT_TRUE(client->picker() && client->picker()->isVisible()) << "the picker stays for another choice";
    EXPECT_EQ(server->controlState(), 0);
    EXPECT_TRUE(server->fileList().empty());
    client->picker()->cancel();
    EXPECT_TRUE(senderLog->pickerCancelled);
}

TEST_F(BluetoothTest, ASenderThatGoesAwayMidFileLeavesNoTemporaryFile) {
    senderLog->files = {sendable("big.mov", 3000000)};
    ASSERT_TRUE(connect());
    ASSERT_TRUE(turn([&] { return receiverLog->dataPackets > 0; }));
    client->finish();
    client.reset();
    ASSERT_TRUE(turn([&] { return server->controlState() == 0 && server->connectionState() == 3; }));
    EXPECT_TRUE(leftTemporaryFiles().empty());
}

// A peer that does not follow the exchange: bytes past the size it announced, a file that is not
// in its list, a negative size, objects it may not send.
TEST_F(BluetoothTest, AReceiverStopsPeersThatBreakTheRules) {
    receiverLog->requestFiles = false;
    server->startServer();
    auto raw = std::make_shared<RawPeer>();
    auto sender = rawSender(raw);
    ASSERT_TRUE(sender);

    auto announced = [](const std::string& path, std::int32_t size) {
        auto f = std::make_shared<BluetoothFile>();
        f->setTitle(path);
        f->setPath("/nowhere/" + path);
        f->setFileSize(size);
        return f;
    };
    sendRaw(*sender, BluetoothFile::commandData("fileList", fnd::ArchiveValue(std::vector<std::shared_ptr<BluetoothFile>>{
                                                                 announced("five.jpg", 5), announced("minus.jpg", -1)})));
    ASSERT_TRUE(turn([&] { return receiverLog->list.size() == 2; }));

    // More bytes than announced: cancelled at once, nothing kept.
    sendRaw(*sender, BluetoothFile::commandData("receiveFile", fnd::ArchiveValue(announced("five.jpg", 5))));
    ASSERT_TRUE(turn([&] { return server->controlState() == 1; }));
    sendRaw(*sender, bytesOf("123"));
    ASSERT_TRUE(turn([&] { return raw->commands().size() == 1; }));
    sendRaw(*sender, bytesOf("45678"));
    ASSERT_TRUE(turn([&] { return raw->commands().size() == 2; }));
    EXPECT_EQ(raw->commands(), (std::vector<std::string>{"dataContinue", "dataCancel"}));
    EXPECT_EQ(server->controlState(), 0);
    EXPECT_TRUE(leftTemporaryFiles().empty());

    // A file that is not in the list is refused at once rather than left waiting.
    sendRaw(*sender, BluetoothFile::commandData("receiveFile", fnd::ArchiveValue(announced("other.jpg", 5))));
    ASSERT_TRUE(turn([&] { return raw->commands().size() == 3; }));
    EXPECT_EQ(raw->commands().back(), "dataCancel");
    EXPECT_EQ(server->controlState(), 0);

    // A negative size cannot be received.
    sendRaw(*sender, BluetoothFile::commandData("receiveFile", fnd::ArchiveValue(announced("minus.jpg", -1))));
    ASSERT_TRUE(turn([&] { return raw->commands().size() == 4; }));
    EXPECT_EQ(raw->commands().back(), "dataCancel");
    EXPECT_TRUE(leftTemporaryFiles().empty());

    // Lists holding anything but files, or not decoding at all, change nothing.
    fnd::ArchiveValue::Dictionary dictionary{{"title", fnd::ArchiveValue("x.jpg"s)}};
    for (const auto& bad : std::vector<fnd::Data>{
             BluetoothFile::commandData("fileList", fnd::ArchiveValue(fnd::ArchiveValue::Array{fnd::ArchiveValue(dictionary)})),
             BluetoothFile::commandData("fileList", fnd::ArchiveValue(fnd::Data{1, 2, 3})),
             bytesOf("not an archive")}) {
        sendRaw(*sender, bad);
    }
    sendRaw(*sender, BluetoothFile::commandData("fileList", fnd::ArchiveValue(std::vector<std::shared_ptr<BluetoothFile>>{
                                                                 announced("last.jpg", 1)})));
    ASSERT_TRUE(turn([&] { return receiverLog->list.size() == 1; }));
    EXPECT_EQ(receiverLog->list[0]->title(), "last.jpg") << "only the well-formed list was taken";
}

TEST_F(BluetoothTest, CommandsDecodeOnlyFilesTextsNumbersAndArrays) {
    auto file = std::make_shared<BluetoothFile>();
    file->setTitle("IMG_1.JPG");
    file->setPath("/var/mobile/IMG_1.JPG");
    file->setFileSize(1234);
    auto round = BluetoothFile::decodeCommand(BluetoothFile::commandData("getFile", fnd::ArchiveValue(file)));
    ASSERT_TRUE(round);
    EXPECT_EQ(round->name, "getFile");
    auto back = round->object.objectAs<BluetoothFile>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), "IMG_1.JPG");
    EXPECT_EQ(back->path(), "/var/mobile/IMG_1.JPG");
    EXPECT_EQ(back->fileSize(), 1234) << "the announced size wins over the local one";
    auto bare = BluetoothFile::decodeCommand(BluetoothFile::commandData("dataContinue"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->name, "dataContinue");
    EXPECT_TRUE(bare->object.isNone());

    auto longTitle = std::make_shared<BluetoothFile>();
    longTitle->setTitle(std::string(BluetoothFile::kMaxTextBytes + 1, 'a'));
    const std::vector<fnd::Data> refused = {
        BluetoothFile::commandData("getFile", fnd::ArchiveValue(longTitle)),
        BluetoothFile::commandData("getFile", fnd::ArchiveValue(fnd::Date{5})),
        fnd::Coder::archivedData(fnd::ArchiveValue("fileList"s)),
        fnd::Coder::archivedData(fnd::ArchiveValue(fnd::ArchiveValue::Array{})),
        fnd::Coder::archivedData(fnd::ArchiveValue(fnd::ArchiveValue::Array{fnd::ArchiveValue(7)})),
        {},
    };
    for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_FALSE(BluetoothFile::decodeCommand(refused[i])) << i;
}

// Seeded random packets, some built from the protocol's own pieces, into both ends in every
// state: nothing may crash, no temporary file may outlive its file, and progress stays in range.
TEST_F(BluetoothTest, RandomPacketsKeepBothEndsSound) {
    std::mt19937 random(20261213);
    auto knownFile = std::make_shared<BluetoothFile>();
    knownFile->setTitle("a.jpg");
    knownFile->setPath("/p/a.jpg");
    knownFile->setFileSize(40);
    const std::vector<fnd::Data> pieces = {
        BluetoothFile::commandData("fileList", fnd::ArchiveValue(std::vector<std::shared_ptr<BluetoothFile>>{knownFile})),
        BluetoothFile::commandData("receiveFile", fnd::ArchiveValue(knownFile)),
        BluetoothFile::commandData("getFile", fnd::ArchiveValue(knownFile)),
        BluetoothFile::commandData("dataContinue"), BluetoothFile::commandData("dataFinish"),
        BluetoothFile::commandData("dataCancel"), bytesOf("EOF"), bytesOf("STP"), {}, bytesOf("0123456789")};
    auto session = svc::PeerSession::make("fuzz", "Fuzz", svc::PeerSessionMode::Server); // never made available
    auto fuzzServer = std::make_shared<BluetoothFileServer>();
    auto log = std::make_shared<ReceiverLog>();
    log->server = fuzzServer;
    fuzzServer->setDelegate(log);
    fuzzServer->sessionPeerDidChangeState(*session, "peer", svc::PeerConnectionState::Connected);
    auto fuzzClient = BluetoothFileClient::make();
    fuzzClient->postFiles({sendable("a.jpg", 40)});
    for (int round = 0; round < 3000; ++round) {
        fnd::Data packet;
        if (random() % 3 == 0) {
            packet = pieces[random() % pieces.size()];
            // Flip a few bytes of a real command now and then.
            if (!packet.empty() && random() % 2)
                for (int k = 0; k < 3; ++k) packet[random() % packet.size()] ^= std::uint8_t(random());
        } else {
            packet.resize(random() % 64);
            for (auto& b : packet) b = std::uint8_t(random());
        }
        fuzzServer->receiveData(packet, "peer", *session);
        fuzzClient->receiveData(packet, "", *session);
        if (auto file = fuzzServer->receivingFile()) {
            ASSERT_LE(file->dataProcessed(), file->fileSize());
            ASSERT_GE(file->percentageDone(), 0);
            ASSERT_LE(file->percentageDone(), 100);
        }
        ASSERT_LE(leftTemporaryFiles().size(), fuzzServer->receivingFile() ? 1u : 0u) << round;
    }
    fuzzServer->sessionPeerDidChangeState(*session, "peer", svc::PeerConnectionState::Disconnected);
    EXPECT_TRUE(leftTemporaryFiles().empty());
}

} // namespace
} // namespace importtest
