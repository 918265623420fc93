#include "support/S3rverProcess.h"

#include "support/S3Fake.h"

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Where the build installed the npm packages (tests/CMakeLists.txt); empty without them.
std::string packagesFolder() {
#ifdef TAMBLOR_NPM_DIR
    return TAMBLOR_NPM_DIR;
#else
    return {};
#endif
}

std::string startScript() {
#ifdef TAMBLOR_SOURCE_DIR
    return std::string(TAMBLOR_SOURCE_DIR) + "/tests/support/npm/s3rver-start.js";
#else
    return {};
#endif
}

} // namespace

bool S3rverProcess::available() {
    const std::string folder = packagesFolder();
    return !folder.empty() && std::filesystem::exists(folder + "/node_modules/s3rver/package.json");
}

const std::string& S3rverProcess::certificatePath() const { return storageCertificate().cert; }

S3rverProcess::S3rverProcess(std::string bucket) : bucket_(std::move(bucket)) {
    if (!available()) throw std::runtime_error("s3rver is not installed in the build");
    const auto& certificate = storageCertificate();
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipes for s3rver");
    const std::string modules = "NODE_PATH=" + packagesFolder() + "/node_modules";
    const std::string directory = dir_.file("objects");
    std::filesystem::create_directories(directory);
    const std::string script = startScript();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(input[0], 0);
        ::dup2(output[1], 1);
        ::putenv(const_cast<char*>(modules.c_str()));
        ::execlp("node", "node", script.c_str(), directory.c_str(), certificate.key.c_str(), certificate.cert.c_str(),
                 bucket_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    stdin_ = input[1];
    if (pid_ < 0) {
        ::close(output[0]);
        throw std::runtime_error("could not start s3rver");
    }
    // The first line is the port; the read ends when the server is up or the process died.
    std::string line;
    char c;
    while (::read(output[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(output[0]);
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) {
        ::close(stdin_);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("s3rver did not start");
    }
}

S3rverProcess::~S3rverProcess() {
    if (stdin_ >= 0) ::close(stdin_);
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

} // namespace testsupport
