// The fake sync service as a program, for a person trying the application against it:
//   morwenth-fake [--http] [--port N] [--no-storage]
// starts the service and, unless told otherwise, s3rver as its object storage (both on 127.0.0.1),
// prints the settings that point the application at them (the addresses, and one PEM file naming
// the authorities of both certificates for TAMBLOR_CA_FILE), then serves until ended.
// Lines typed on standard input drive its hooks; "help" lists them. Each push it sends (a folder
// shared with a user, a new device asking to join) is printed as a "push to DEVICE" line and
// handed to the device through this machine's push spool.
#include "support/MorwenthService.h"
#include "support/S3rverProcess.h"
#include "support/TempDir.h"
#include "tools/FakeConsole.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    testsupport::MorwenthService::Options options;
    options.configureProcess = false;
    bool storage = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--http")) options.tls = false;
        else if (!std::strcmp(argv[i], "--port") && i + 1 < argc) options.port = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-storage")) storage = false;
        else {
            std::cerr << "usage: morwenth-fake [--http] [--port N] [--no-storage]\n";
            return 2;
        }
    }
    // A terminal that closes ends the program through end of input; signals end it as usual.
    std::signal(SIGPIPE, SIG_IGN);
    testsupport::MorwenthService service(options);
    // s3rver ends with this program: its input is a pipe from here.
    std::unique_ptr<testsupport::S3rverProcess> s3rver;
    if (storage && !testsupport::S3rverProcess::available())
        std::cerr << "s3rver is not installed in the build (npm was missing): no storage, files stay on their device\n";
    else if (storage) {
        s3rver = std::make_unique<testsupport::S3rverProcess>();
        service.setStorageKeys({s3rver->bucket(), "S3RVER", "S3RVER", "session-token"});
    }
    std::cout << "TAMBLOR_INFO_MorwenthBaseURL=" << service.baseURL() << "\n";
    if (s3rver) std::cout << "TAMBLOR_INFO_MorwenthStorageHost=" << s3rver->endpoint() << "\n";
    // The application trusts these certificates through TAMBLOR_CA_FILE, besides the system's.
    testsupport::TempDir folder;
    if (options.tls || s3rver) {
        const std::string authorities = folder.file("authorities.pem");
        std::ofstream out(authorities);
        if (options.tls) out << std::ifstream(service.certificatePath()).rdbuf();
        if (s3rver) out << std::ifstream(s3rver->certificatePath()).rdbuf();
        out.close();
        std::cout << "TAMBLOR_CA_FILE=" << authorities << "\n";
    }
    // Pushes go to the devices through this machine's push spool; each is told here too.
    service.setPushDelivery([](const testsupport::MorwenthService::Push& push) {
        const char* outcome = push.token.empty()                                         ? "no token registered"
                              : testsupport::MorwenthService::deliverThroughSpool(push) ? "delivered"
                                                                                         : "no device listening";
        std::cout << "push to " << push.deviceID << " (" << outcome << "): " << push.payload << std::endl;
    });
    std::cout << "type \"help\" for the hooks" << std::endl;

    const char* help = "register EMAIL DEVICE    registers a device at once, prints its session\n"
                       "confirm EMAIL DEVICE     confirms a waiting registration\n"
                       "deny EMAIL DEVICE        denies a waiting registration\n"
                       "accept EMAIL FOLDER      the invited user accepts the folder's share\n"
                       "mismatch N               the next N transaction posts are refused\n"
                       "expire EMAIL             the user's storage session expires\n"
                       "rates HIGH LOW           change-check rates (s) of later registration replies\n"
                       "fail STATUS              every request answered with STATUS (e.g. 503); fail 0 serves again\n"
                       "slow SECONDS             every reply waits SECONDS first; slow 0 ends it\n"
                       "log                      the requests so far\n";
    auto handle = [&](const std::string& command, const std::string& a, const std::string& b) {
        if (command == "register") {
            std::cout << service.registerDevice(a, b) << "\n";
        } else if (command == "confirm") {
            std::cout << (service.confirmRegistration(a, b) ? "confirmed" : "no waiting registration")
                      << "\n";
        } else if (command == "deny") {
            std::cout << (service.denyRegistration(a, b) ? "denied" : "no waiting registration") << "\n";
        } else if (command == "accept") {
            std::cout << (service.acceptShare(a, b) ? "accepted" : "no invitation") << "\n";
        } else if (command == "mismatch") {
            service.forceMismatches(std::atoi(a.c_str()));
        } else if (command == "expire") {
            service.expireStorageSession(a);
        } else if (command == "rates") {
            service.setChangesCheckRates(std::atof(a.c_str()), std::atof(b.c_str()));
        } else if (command == "fail") {
            service.setOutage(std::atoi(a.c_str()));
        } else if (command == "slow") {
            service.setReplyDelay(std::atof(a.c_str()));
        } else if (command == "log") {
            for (const auto& request : service.requests())
                std::cout << request.method << " " << request.target << (request.body.empty() ? "" : " ")
                          << request.body << "\n";
        } else {
            return false;
        }
        return true;
    };
    fakeconsole::run(help, handle);
    return 0;
}
