#pragma once
// s3rver (from the npm packages the build installs) as a child process for one test: HTTPS on
// 127.0.0.1 at a port it picks, the storage's certificate (naming "*.s3.localhost"), one bucket,
// objects in a temporary folder. It accepts any signature of the right shape and the
// credentials "S3RVER"/"S3RVER", and answers MethodNotAllowed to ListParts and Abort.
//
// available() is false when the build has no s3rver (npm was missing at configure time); tests
// then skip. The process is ended (SIGTERM) with this object.

#include "support/TempDir.h"

#include <string>
#include <sys/types.h>

namespace testsupport {

class S3rverProcess {
public:
    static bool available();
    // Throws std::runtime_error when the server does not come up.
    explicit S3rverProcess(std::string bucket = "tamblor-test");
    ~S3rverProcess();
    S3rverProcess(const S3rverProcess&) = delete;
    S3rverProcess& operator=(const S3rverProcess&) = delete;

    int port() const { return port_; }
    std::string endpoint() const { return "s3.localhost:" + std::to_string(port_); }
    const std::string& bucket() const { return bucket_; }
    // The PEM certificate clients must trust.
    const std::string& certificatePath() const;

private:
    TempDir dir_;
    std::string bucket_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

} // namespace testsupport
