#include "Platform/Services/S3Client.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SHA256.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Media/URLAsset.h"
#include "support/MainLoopWaits.h"
#include "support/MediaClips.h"
#include "support/S3rverProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr std::size_t kPart = 5'242'880;

class S3ClientS3rverTest : public testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::S3rverProcess::available()) GTEST_SKIP() << "s3rver is not installed in the build";
        server = std::make_unique<testsupport::S3rverProcess>();
        fnd::URLConnection::trustOnlyCertificatesForTesting(server->certificatePath());
    }
    void TearDown() override { fnd::URLConnection::trustOnlyCertificatesForTesting(""); }

    svc::S3Client client(bool virtualHost = true) const {
        svc::S3Configuration configuration;
        configuration.endpoint = server->endpoint();
        configuration.virtualHostAddressing = virtualHost;
        return svc::S3Client(configuration, {"S3RVER", "S3RVER", "session-token"});
    }

    struct Recorder : svc::S3PartRequestDelegate {
        std::optional<std::string> etag;
        std::string failure;
        bool ended = false;
        void didComplete(svc::S3PartRequest&, const std::string& tag) override { etag = tag, ended = true; }
        void didFailWithError(svc::S3PartRequest&, const fnd::URLError& e) override {
            failure = e.localizedDescription(), ended = true;
        }
        void didFailWithServiceException(svc::S3PartRequest&, const svc::S3Error& e) override {
            failure = e.code, ended = true;
        }
    };

    // Uploads `bytes` in parts one after another and answers the parts for completion.
    std::vector<svc::S3Part> sendAll(const svc::S3Client& c, const svc::S3MultipartUpload& upload,
                                     std::shared_ptr<const std::string> bytes) {
        std::vector<svc::S3Part> parts;
        const std::size_t count = bytes->empty() ? 1 : (bytes->size() + kPart - 1) / kPart;
        for (std::size_t n = 1; n <= count; ++n) {
            const std::size_t start = (n - 1) * kPart;
            const std::size_t length = std::min(kPart, bytes->size() - start);
            auto recorder = std::make_shared<Recorder>();
            c.uploadPart(upload, static_cast<int>(n),
                         {reinterpret_cast<const std::uint8_t*>(bytes->data()) + start, length}, bytes, recorder)
                ->start();
            testsupport::turnMainLoopUntil([&] { return recorder->ended; });
            EXPECT_TRUE(recorder->etag) << recorder->failure;
            if (!recorder->etag) return {};
            parts.push_back({static_cast<int>(n), *recorder->etag, static_cast<std::int64_t>(length)});
        }
        return parts;
    }

    std::unique_ptr<testsupport::S3rverProcess> server;
};

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = static_cast<std::uint32_t>(size) + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace

// The sizes around the part boundary and a file of several parts arrive whole, by both addressing
// styles, and read back the same by GET and by a pre-signed GET.
TEST_F(S3ClientS3rverTest, FilesOfEverySizeArriveWhole) {
    const struct {
        std::size_t size;
        bool virtualHost;
    } cases[] = {{0, true}, {1, false}, {kPart, true}, {kPart + 1, false}, {40 * 1024 * 1024, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes");
        const auto s3 = client(c.virtualHost);
        const std::string key = "c/r/size " + std::to_string(c.size) + "+~.bin";
        svc::S3Error error;
        const auto upload = s3.initiateMultipartUpload(server->bucket(), key, &error);
        ASSERT_TRUE(upload) << error.code << " " << error.message;
        auto bytes = std::make_shared<const std::string>(patterned(c.size));
        const auto parts = sendAll(s3, *upload, bytes);
        ASSERT_FALSE(parts.empty());
        ASSERT_TRUE(s3.completeMultipartUpload(*upload, parts, &error)) << error.code << " " << error.message;

        const auto got = s3.getObject(server->bucket(), key, &error);
        ASSERT_TRUE(got) << error.code;
        EXPECT_EQ(fnd::hexLower(fnd::sha256(*got)), fnd::sha256Hex(*bytes));
        std::optional<fnd::HTTPURLResponse> response;
        const auto presigned = fnd::URLConnection::sendSynchronousRequest(
            fnd::URLRequest(fnd::URL::parse(s3.presignedGetURL(server->bucket(), key, 3600))), &response);
        ASSERT_TRUE(presigned && response);
        EXPECT_EQ(response->statusCode(), 200);
        EXPECT_EQ(fnd::hexLower(fnd::sha256(*presigned)), fnd::sha256Hex(*bytes));
    }
}

TEST_F(S3ClientS3rverTest, AVideoPlaysFromItsPresignedAddress) {
    // The media reader (FFmpeg, with the system's resolver and its own TLS) reaches the storage's
    // "<bucket>.s3.localhost" and names it: the storage finds the bucket by that name.
    testsupport::TempDir dir;
    const std::string clip = testsupport::makeClip(dir.path(), {"clip.mp4", 160, 90, 2, 2});
    ASSERT_FALSE(clip.empty());
    const auto data = fnd::FileManager::contentsAtPath(clip);
    ASSERT_TRUE(data);
    auto bytes = std::make_shared<const std::string>(data->begin(), data->end());
    const auto s3 = client(true);
    svc::S3Error error;
    const auto upload = s3.initiateMultipartUpload(server->bucket(), "c/r/clip.mp4", &error);
    ASSERT_TRUE(upload) << error.code;
    const auto parts = sendAll(s3, *upload, bytes);
    ASSERT_FALSE(parts.empty());
    ASSERT_TRUE(s3.completeMultipartUpload(*upload, parts, &error)) << error.code;

    const std::string address = s3.presignedGetURL(server->bucket(), "c/r/clip.mp4", 3600);
    ASSERT_NE(address.find(".s3.localhost:"), std::string::npos) << address;
    auto asset = av::URLAsset::make(*fnd::URL::parse(address), {true});
    ASSERT_TRUE(asset->duration().isValid()) << address;
    EXPECT_NEAR(asset->duration().seconds(), 2, 0.1);
}

// This server has no part listing and no abort: the refusal comes back with its code.
TEST_F(S3ClientS3rverTest, UnservedOperationsAnswerTheirCode) {
    const auto s3 = client();
    const auto upload = s3.initiateMultipartUpload(server->bucket(), "k");
    ASSERT_TRUE(upload);
    svc::S3Error error;
    EXPECT_FALSE(s3.listParts(*upload, &error));
    EXPECT_EQ(error.code, "MethodNotAllowed");
    EXPECT_FALSE(s3.abortMultipartUpload(*upload, &error));
    EXPECT_EQ(error.code, "MethodNotAllowed");
    EXPECT_FALSE(s3.getObject(server->bucket(), "missing", &error));
    EXPECT_EQ(error.code, "NoSuchKey");
}
