// Requests of a streaming session, one after another: 1,000 listings of a small folder asked of
// the project's fake server on 127.0.0.1, connected.
//
// Engine: each listing through the connection engine's validated request (tagging, session,
// reply check), as every screen's request goes. The peer is libcurl's easy API in a loop on one
// handle, fetching the same address into memory, the floor for any client built on it. Compare
// /InterfaceEngine with /curl (aim: within 1.2×).

#include "External/Pellomar/PellomarData/HTTPRequest.h"
#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "Platform/Foundation/Sandbox.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include "PeerRatio.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kRequests = 1'000;

struct Environment {
    Environment() {
        folder = std::filesystem::temp_directory_path() / ("tamblor-bench-requests-" + std::to_string(::getpid()));
        fnd::Sandbox::configure((folder / "home").string(), (folder / "iCloud").string());
        for (const char* name : {"Films", "Shows", "Concerts"})
            std::filesystem::create_directories(folder / "media" / name);
        fakepellomar::PellomarServer::Options options;
        options.media = (folder / "media").string();
        server = std::make_unique<fakepellomar::PellomarServer>(options);
        interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Bench", server->port()));
        interface->announce();
        // Connected as far as requests see it; no ping runs (no status change is posted).
        InterfaceEngine::sharedInstance().setCurrentInterface(interface);
        address = server->baseURL() + "/video/files/?SubItems=0";
    }
    ~Environment() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path folder;
    std::unique_ptr<fakepellomar::PellomarServer> server;
    std::shared_ptr<ServerInterface> interface;
    std::string address;
};

Environment& environment() {
    static Environment e;
    return e;
}

void Requests_InterfaceEngine(benchmark::State& state) {
    auto& e = environment();
    auto& engine = InterfaceEngine::sharedInstance();
    benchpeer::Timer timer(state, "requests/InterfaceEngine", kRequests);
    for (auto _ : state) {
        for (int n = 0; n < kRequests; ++n) {
            HTTPRequest request;
            request.setURL(e.address);
            request.setSessionID(e.interface->sessionID());
            request.setMethod(1);
            auto reply = engine.executeAndValidateRequest(request);
            if (!reply || reply->empty()) {
                state.SkipWithError("a listing did not arrive");
                return;
            }
            benchmark::DoNotOptimize(reply);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(Requests_InterfaceEngine)->Name("requests/InterfaceEngine")->Unit(benchmark::kMillisecond)->UseRealTime();

std::size_t keep(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void Requests_curl(benchmark::State& state) {
    auto& e = environment();
    const std::string url = e.address + "&SessionID=" + e.interface->sessionID().value_or("");
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    benchpeer::Timer timer(state, "requests/curl", kRequests);
    for (auto _ : state) {
        for (int n = 0; n < kRequests; ++n) {
            body.clear();
            if (curl_easy_perform(curl) != CURLE_OK || body.empty()) {
                state.SkipWithError("a listing did not arrive");
                break;
            }
            benchmark::DoNotOptimize(body);
        }
    }
    curl_easy_cleanup(curl);
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(Requests_curl)->Name("requests/curl")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_ALL);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("1,000 listings", "requests/InterfaceEngine", "requests/curl");
    curl_global_cleanup();
    return 0;
}
