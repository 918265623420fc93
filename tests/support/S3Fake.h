#pragma once
// Object storage for tests, on 127.0.0.1 over HTTPS with a certificate naming "s3.localhost" and
// "*.s3.localhost" (which libcurl resolves to loopback), so both addressing styles work at
// "s3.localhost:PORT". It serves what the uploads use: initiate, upload part, list parts (in pages),
// complete, abort, GET and pre-signed GET; it keeps incomplete uploads for tests to read.
//
// It is strict where the public service is strict: every request's signature is verified
// (recomputed here from the bytes received, header and query forms), the session token must be
// the one given, completion needs ascending unique parts with the stored entity tags, and a
// signed body must hash to what it claims. expireToken() makes every later request answer
// "ExpiredToken". holdPart() keeps a part request waiting at a gate.

#include "support/HTTPTestServer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The storage's test certificate and key (PEM files), made once per process with openssl: names
// "s3.localhost", "*.s3.localhost" and 127.0.0.1.
const TestCertificate& storageCertificate();

class S3Fake {
public:
    struct Options {
        std::string accessKey = "AKIDFAKE";
        std::string secretKey = "fake/secret+key";
        std::string sessionToken = "fake-session-token";
        std::string bucket = "tamblor-test";
        std::string region = "us-east-1";
        int listPageSize = 1000; // parts per ListParts page
        // Trust only this server's certificate in the process while it runs.
        bool configureProcess = true;
    };
    struct Upload {
        std::string key;
        std::string uploadId;
        std::map<int, std::string> parts; // number → bytes
    };
    struct Counts {
        int initiate = 0, part = 0, list = 0, complete = 0, abort = 0, get = 0, refused = 0;
    };

    S3Fake();
    explicit S3Fake(Options options);
    ~S3Fake();
    S3Fake(const S3Fake&) = delete;
    S3Fake& operator=(const S3Fake&) = delete;

    int port() const { return server_.port(); }
    // "s3.localhost:PORT".
    std::string endpoint() const;
    const Options& options() const { return options_; }
    const std::string& certificatePath() const;

    void expireToken(bool expired = true) { expired_ = expired; }
    // Without the listing of parts (as some storage servers are), a list is answered
    // "NotImplemented".
    void setListsParts(bool lists) { listsParts_ = lists; }
    // Requests for part `number` wait at the returned gate until it opens (stop() opens it).
    // `arrived` opens when such a request has arrived.
    Gate& holdPart(int number, Gate** arrived = nullptr);
    // Calls `hook` (on the server's thread) when a request of `operation` ("initiate", "part",
    // "list", "complete", "abort") arrives, before it is served.
    void onRequest(std::function<void(const std::string& operation, int partNumber)> hook);
    // The next request of `operation` is answered 500 "InternalError" instead of being served.
    void failNext(const std::string& operation);

    std::optional<std::string> object(const std::string& key) const;
    // Stores an object as a finished upload would (for tests that only fetch).
    void putObject(const std::string& key, std::string bytes);
    std::vector<Upload> incompleteUploads() const;
    Counts counts() const;
    // The reason of the last refusal ("SignatureDoesNotMatch"...), for messages.
    std::string lastRefusal() const;

private:
    struct State;
    std::string serve(const std::string& method, const httplib::Request& request, const std::string& body,
                      httplib::Response& response);

    Options options_;
    std::unique_ptr<State> state_;
    HTTPTestServer server_;
    std::atomic<bool> expired_{false};
    std::atomic<bool> listsParts_{true};
};

} // namespace testsupport
