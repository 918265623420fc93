#include "Platform/Services/S3Client.h"

#include "Platform/Foundation/MD5.h"
#include "Platform/Foundation/RunLoop.h"
#include "support/MainLoopWaits.h"
#include "support/S3Fake.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

svc::S3Client clientFor(const testsupport::S3Fake& fake, bool virtualHost = true) {
    svc::S3Configuration configuration;
    configuration.endpoint = fake.endpoint();
    configuration.virtualHostAddressing = virtualHost;
    const auto& o = fake.options();
    return svc::S3Client(configuration, {o.accessKey, o.secretKey, o.sessionToken});
}

std::string bytes(std::size_t size, char seed) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(seed + i * 31 % 251);
    return text;
}

// Records a part request's calls; runs the main loop until one of the ends arrives.
struct PartRecorder : svc::S3PartRequestDelegate {
    std::vector<std::int64_t> written;
    std::optional<std::string> etag;
    std::optional<fnd::URLError> transportError;
    std::optional<svc::S3Error> serviceError;
    int ends = 0;

    void didSendData(svc::S3PartRequest&, std::int64_t, std::int64_t total, std::int64_t expected) override {
        written.push_back(total);
        EXPECT_LE(total, expected);
    }
    void didComplete(svc::S3PartRequest&, const std::string& tag) override { etag = tag, ++ends; }
    void didFailWithError(svc::S3PartRequest&, const fnd::URLError& error) override { transportError = error, ++ends; }
    void didFailWithServiceException(svc::S3PartRequest&, const svc::S3Error& error) override {
        serviceError = error, ++ends;
    }
};

std::shared_ptr<PartRecorder> sendPart(const svc::S3Client& client, const svc::S3MultipartUpload& upload, int number,
                                       std::shared_ptr<const std::string> data) {
    auto recorder = std::make_shared<PartRecorder>();
    auto request = client.uploadPart(
        upload, number, {reinterpret_cast<const std::uint8_t*>(data->data()), data->size()}, data, recorder);
    request->start();
    testsupport::turnMainLoopUntil([&] { return recorder->ends > 0; });
    return recorder;
}

} // namespace

// Both addressing styles, keys the signature must escape exactly as the service does, parts
// listed over several pages, and the assembled object read back by GET and by a pre-signed GET.
TEST(S3Client, MultipartUploadListsCompletesAndReadsBack) {
    testsupport::S3Fake::Options options;
    options.listPageSize = 2;
    testsupport::S3Fake fake(options);
    const char* keys[] = {"container/root/A1B2.jpg", "a b/c+d~e/Grüße 東京.mov", "odd/100%=&?.txt"};
    for (bool virtualHost : {true, false}) {
        const auto client = clientFor(fake, virtualHost);
        for (const std::string key : keys) {
            SCOPED_TRACE(key + (virtualHost ? " (virtual host)" : " (path)"));
            svc::S3Error error;
            const auto upload = client.initiateMultipartUpload(options.bucket, key, &error);
            ASSERT_TRUE(upload) << error.code << " " << fake.lastRefusal();
            std::vector<svc::S3Part> sent;
            std::string whole;
            for (int n = 1; n <= 5; ++n) {
                auto data = std::make_shared<const std::string>(bytes(n == 5 ? 1 : 70'000, char('a' + n)));
                const auto recorder = sendPart(client, *upload, n, data);
                ASSERT_TRUE(recorder->etag) << fake.lastRefusal();
                EXPECT_EQ(*recorder->etag, '"' + fnd::md5Hex(*data) + '"');
                ASSERT_FALSE(recorder->written.empty());
                EXPECT_EQ(recorder->written.back(), static_cast<std::int64_t>(data->size()));
                sent.push_back({n, *recorder->etag, static_cast<std::int64_t>(data->size())});
                whole += *data;
            }
            const auto listed = client.listParts(*upload, &error);
            ASSERT_TRUE(listed) << error.code;
            EXPECT_EQ(*listed, sent);
            ASSERT_TRUE(client.completeMultipartUpload(*upload, sent, &error)) << error.code;
            EXPECT_EQ(fake.object(key), whole);
            const auto got = client.getObject(options.bucket, key, &error);
            ASSERT_TRUE(got) << error.code;
            EXPECT_EQ(std::string(got->begin(), got->end()), whole);

            const auto address = client.presignedGetURL(options.bucket, key, 3600);
            std::optional<fnd::HTTPURLResponse> response;
            const auto presigned =
                fnd::URLConnection::sendSynchronousRequest(fnd::URLRequest(fnd::URL::parse(address)), &response);
            ASSERT_TRUE(presigned && response);
            EXPECT_EQ(response->statusCode(), 200) << fake.lastRefusal();
            EXPECT_EQ(std::string(presigned->begin(), presigned->end()), whole);
        }
    }
    EXPECT_GE(fake.counts().list, 2 * 3 * 3); // three pages of two for five parts
    EXPECT_TRUE(fake.incompleteUploads().empty());
    EXPECT_EQ(fake.counts().refused, 0);
}

TEST(S3Client, RefusalsCarryTheServiceCode) {
    testsupport::S3Fake fake;
    const auto client = clientFor(fake);
    const auto& bucket = fake.options().bucket;
    svc::S3Error error;
    const auto upload = client.initiateMultipartUpload(bucket, "k", &error);
    ASSERT_TRUE(upload);

    // A completion naming a part twice, or out of order, is refused as the public service does.
    auto data = std::make_shared<const std::string>("part one");
    const auto one = sendPart(client, *upload, 1, data);
    ASSERT_TRUE(one->etag);
    EXPECT_FALSE(client.completeMultipartUpload(*upload, {{1, *one->etag}, {1, *one->etag}}, &error));
    EXPECT_EQ(error.code, "InvalidPartOrder");
    EXPECT_EQ(error.statusCode, 400);
    EXPECT_FALSE(client.completeMultipartUpload(*upload, {{1, "\"0000\""}}, &error));
    EXPECT_EQ(error.code, "InvalidPart");

    // Abort discards the stored parts; the upload is gone for every later call.
    ASSERT_TRUE(client.abortMultipartUpload(*upload, &error)) << error.code;
    EXPECT_TRUE(fake.incompleteUploads().empty());
    EXPECT_FALSE(client.listParts(*upload, &error));
    EXPECT_EQ(error.code, "NoSuchUpload");
    EXPECT_FALSE(client.getObject(bucket, "missing", &error));
    EXPECT_EQ(error.code, "NoSuchKey");

    // Wrong secret: the signature does not match. Wrong token: refused as such.
    const auto& o = fake.options();
    svc::S3Configuration configuration;
    configuration.endpoint = fake.endpoint();
    EXPECT_FALSE(svc::S3Client(configuration, {o.accessKey, "other", o.sessionToken})
                     .initiateMultipartUpload(bucket, "k", &error));
    EXPECT_EQ(error.code, "SignatureDoesNotMatch");
    EXPECT_FALSE(svc::S3Client(configuration, {o.accessKey, o.secretKey, "other"})
                     .initiateMultipartUpload(bucket, "k", &error));
    EXPECT_EQ(error.code, "InvalidToken");

    // Expired credentials: every call answers "ExpiredToken", a part as a service failure.
    const auto second = client.initiateMultipartUpload(bucket, "k2", &error);
    ASSERT_TRUE(second);
    fake.expireToken();
    EXPECT_FALSE(client.initiateMultipartUpload(bucket, "k", &error));
    EXPECT_TRUE(error.isExpiredToken());
    const auto refused = sendPart(client, *second, 1, data);
    ASSERT_TRUE(refused->serviceError);
    EXPECT_TRUE(refused->serviceError->isExpiredToken());
    EXPECT_FALSE(refused->etag);

    // No reply at all: a transport error, no service code.
    configuration.endpoint = "s3.localhost:" + std::to_string(testsupport::HTTPTestServer::unusedPort());
    EXPECT_FALSE(svc::S3Client(configuration, {o.accessKey, o.secretKey, o.sessionToken})
                     .initiateMultipartUpload(bucket, "k", &error));
    EXPECT_TRUE(error.code.empty());
    EXPECT_TRUE(error.transport);
}

TEST(S3Client, ErrorRepliesParse) {
    const auto error = svc::S3Client::parseError(
        "<?xml version=\"1.0\"?><Error><Code>ExpiredToken</Code><Message>The provided token has expired.</Message>"
        "<RequestId>1</RequestId></Error>",
        400);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isExpiredToken());
    EXPECT_EQ(error->message, "The provided token has expired.");
    EXPECT_EQ(error->statusCode, 400);
    EXPECT_FALSE(svc::S3Client::parseError("<CompleteMultipartUploadResult/>", 200));
    EXPECT_FALSE(svc::S3Client::parseError("not xml", 500));
}

// A cancelled part sends no further call, and the bytes' owner is released once the transfer
// stops reading them.
TEST(S3Client, CancelledPartCallsNothingMore) {
    testsupport::S3Fake fake;
    const auto client = clientFor(fake);
    const auto upload = client.initiateMultipartUpload(fake.options().bucket, "k");
    ASSERT_TRUE(upload);
    testsupport::Gate* arrived = nullptr;
    testsupport::Gate& release = fake.holdPart(1, &arrived);
    auto data = std::make_shared<const std::string>(bytes(100'000, 'x'));
    std::weak_ptr<const std::string> watch = data;
    auto recorder = std::make_shared<PartRecorder>();
    auto request = client.uploadPart(
        *upload, 1, {reinterpret_cast<const std::uint8_t*>(data->data()), data->size()}, data, recorder);
    data.reset();
    request->start();
    testsupport::turnMainLoopUntil([&] { return arrived->isOpen(); });
    request->cancel();
    request.reset();
    release.open();
    testsupport::turnMainLoopUntil([&] { return watch.expired(); });
    EXPECT_EQ(recorder->ends, 0);
}
