// The fake streaming server as a program, for a person trying the application against it:
//   fake-pellomar --media DIR [--port N] [--pin NNNN] [--version V] [--name NAME] [--no-registry]
//                 [--no-udp] [--lookup-port P] [--convert-pace auto|manual]
// prints the base address, then serves the folder's videos until ended. It makes itself found
// as a server on the network does: a record in this machine's service registry under NAME, and
// an announcement datagram every 2 s to 127.0.0.1 on the application's "TBUDPPort" (read from its
// Info.plist, TAMBLOR_INFO_TBUDPPort overriding it); --lookup-port serves the public lookup of its
// lookup name; --convert-pace manual holds conversion jobs until stepped. Lines typed on standard
// input drive its switches ("help" lists them); the same switches answer under /fake/ over HTTP.
#include "tools/FakeConsole.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include "Platform/Foundation/Bundle.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    fakepellomar::PellomarServer::Options options;
    options.port = 8683;
    options.registryName = "Fake Pellomar";
    options.udpPort = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("TBUDPPort").intValue();
    options.udpInterval = 2.0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--media") && i + 1 < argc) options.media = argv[++i];
        else if (!std::strcmp(argv[i], "--port") && i + 1 < argc) options.port = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--pin") && i + 1 < argc) options.pin = argv[++i];
        else if (!std::strcmp(argv[i], "--version") && i + 1 < argc) {
            options.version = argv[++i];
            if (options.version->empty()) options.version.reset();
        } else if (!std::strcmp(argv[i], "--name") && i + 1 < argc) {
            options.registryName = argv[++i];
        } else if (!std::strcmp(argv[i], "--no-registry")) {
            options.registryName.reset();
        } else if (!std::strcmp(argv[i], "--no-udp")) {
            options.udpPort = 0;
        } else if (!std::strcmp(argv[i], "--lookup-port") && i + 1 < argc) {
            options.lookup = true;
            options.lookupPort = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--convert-pace") && i + 1 < argc &&
                   (!std::strcmp(argv[i + 1], "auto") || !std::strcmp(argv[i + 1], "manual"))) {
            options.manualConversions = !std::strcmp(argv[++i], "manual");
        } else {
            options.media.clear();
            break;
        }
    }
    if (options.media.empty()) {
        std::cerr << "usage: fake-pellomar --media DIR [--port N] [--pin NNNN] [--version V] [--name NAME]\n"
                     "                     [--no-registry] [--no-udp] [--lookup-port P] [--convert-pace auto|manual]\n";
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    fakepellomar::PellomarServer server(options);
    std::cout << "serving " << options.media << " at " << server.baseURL() << "\n"
              << "type \"help\" for the switches" << std::endl;
    if (!server.registryName().empty()) std::cout << "published as \"" << server.registryName() << "\"\n";
    if (options.udpPort > 0) std::cout << "announcing to 127.0.0.1:" << options.udpPort << " every 2 s\n";
    if (server.lookupPort() > 0)
        std::cout << "lookup service at http://127.0.0.1:" << server.lookupPort() << " for \"" << options.lookupName
                  << "\"\n";

    const char* help = "NNNN (the PIN)      authorises the device that asked\n"
                       "lapse               the session lapses\n"
                       "session             prints the current session\n"
                       "version [V]         the version later sessions report (none without V)\n"
                       "misbehave PART HOW  the next request whose address holds PART misbehaves:\n"
                       "                    truncated   a listing cut short        huge      100 MB of listing\n"
                       "                    wrongtype   a page labelled a picture  error     status 500\n"
                       "                    hold        held until released       cut       the connection cut mid-reply\n"
                       "                    bomb        a 31 KB PNG of 16000 x 16000 pixels (thumbnails)\n"
                       "                    fileurl     play and conversion addresses as file:// on this machine\n"
                       "                    foreign     play and conversion addresses on another host (see foreign)\n"
                       "                    endless     a download without a stated length that never ends\n"
                       "                    trickle     the reply at one byte a second (a slow listing)\n"
                       "                    redirect    a redirection to the very address asked (a loop)\n"
                       "                    hugesession the announce gives a 60 MB session identifier\n"
                       "                    hugeroot    the listing holds a million videos (about 50 MB)\n"
                       "always PART HOW     every such request misbehaves (\"always video/files cut\": broken listings)\n"
                       "behave              every switch off\n"
                       "foreign [BASE]      where foreign addresses lead (http://127.0.0.2:PORT without BASE)\n"
                       "release             answers held requests\n"
                       "lookup [ANSWER]     the lookup service answers ANSWER (the truth without)\n"
                       "step                conversion jobs move one step (manual pace)\n"
                       "log                 the requests so far\n";
    auto handle = [&](const std::string& command, const std::string& a, const std::string& b) {
        if (options.pin && command == *options.pin) {
            server.authorise();
            std::cout << "authorised\n";
        } else if (command == "lapse") {
            server.lapseSession();
        } else if (command == "session") {
            std::cout << server.sessionID() << "\n";
        } else if (command == "version") {
            server.setVersion(a.empty() ? std::nullopt : std::optional(a));
        } else if (command == "misbehave" || command == "always") {
            if (auto how = fakepellomar::PellomarServer::misbehaviourNamed(b)) {
                server.misbehave(a, *how, command == "always" ? fakepellomar::PellomarServer::kForever : 1);
            } else {
                std::cout << "HOW:";
                for (const char* name : fakepellomar::PellomarServer::kMisbehaviourNames)
                    std::cout << " " << name;
                std::cout << "\n";
            }
        } else if (command == "behave") {
            server.behave();
        } else if (command == "foreign") {
            server.setForeignBase(a);
            std::cout << server.foreignBase() << "\n";
        } else if (command == "release") {
            server.release();
        } else if (command == "lookup") {
            server.setLookupAnswer(a.empty() ? std::nullopt : std::optional(a));
        } else if (command == "step") {
            server.stepConversions();
        } else if (command == "log") {
            for (const auto& request : server.requests())
                std::cout << request.method << " " << request.target << "\n" << request.body << "\n";
        } else {
            return false;
        }
        return true;
    };
    fakeconsole::run(help, handle);
    return 0;
}
