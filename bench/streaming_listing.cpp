// A streaming server's folder listing of 10,000 entries, read by the client, each against the
// nearest outside tools doing the same.
//
// Parse: the listing's XML read into the client's items (XMLParse); the peer is expat itself
// filling plain structs with the same texts (name, date, count), the floor for any reader built
// on it. Compare /XMLParse with /expat.
//
// Fetch: the same listing asked of the project's fake server on 127.0.0.1, serving a folder of
// 10,000 files, through the client's request, validation and parse (ServerInterface); the peer is
// one curl process fetching the same address into a file, then that expat parse of the file.
// Compare /ServerInterface with /curl.

#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerHost.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/Pellomar/PellomarData/XMLParse.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Sandbox.h"
#include "tools/fake-pellomar/PellomarServer.h"

#include "LoopbackServer.h"
#include "PeerRatio.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 10'000;

// What a reader built straight on expat keeps of each entry.
struct PlainItem {
    bool folder = false;
    std::string name, date;
    int count = 0;
};

struct PlainReader {
    std::vector<PlainItem> items;
    std::string text;
    bool collecting = false;

    static void start(void* user, const XML_Char* name, const XML_Char**) {
        auto& r = *static_cast<PlainReader*>(user);
        const std::string_view element(name);
        if (element == "folder" || element == "video") r.items.push_back({element == "folder", {}, {}, 0});
        r.collecting = element == "filename" || element == "date" || element == "subItemCount";
        r.text.clear();
    }
    static void end(void* user, const XML_Char* name) {
        auto& r = *static_cast<PlainReader*>(user);
        const std::string_view element(name);
        if (r.items.empty() || !r.collecting) return;
        if (element == "filename") r.items.back().name = r.text;
        else if (element == "date") r.items.back().date = r.text;
        else if (element == "subItemCount") r.items.back().count = std::atoi(r.text.c_str());
        r.collecting = false;
    }
    static void characters(void* user, const XML_Char* text, int length) {
        auto& r = *static_cast<PlainReader*>(user);
        if (r.collecting) r.text.append(text, std::size_t(length));
    }
    std::size_t parse(const std::string& xml) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, start, end);
        XML_SetCharacterDataHandler(parser, characters);
        XML_Parse(parser, xml.data(), int(xml.size()), 1);
        XML_ParserFree(parser);
        return items.size();
    }
};

struct Environment {
    Environment() {
        folder = std::filesystem::temp_directory_path() / ("tamblor-bench-listing-" + std::to_string(::getpid()));
        fnd::Sandbox::configure((folder / "home").string(), (folder / "iCloud").string());
        const auto media = folder / "media" / "Films";
        std::filesystem::create_directories(media);
        for (int n = 0; n < kEntries; ++n) {
            if (n % 10 == 0) std::filesystem::create_directories(media / ("Season " + std::to_string(n)));
            else std::ofstream(media / ("Episode " + std::to_string(n) + ".mkv"));
        }
        fakepellomar::PellomarServer::Options options;
        options.media = (folder / "media").string();
        server = std::make_unique<fakepellomar::PellomarServer>(options);
        interface = std::make_shared<ServerInterface>(std::make_shared<ServerHost>("127.0.0.1", "Bench", server->port()));
        interface->announce();
        InterfaceEngine::sharedInstance().setCurrentInterface(interface);
        films = std::make_shared<File>();
        films->setIsDirectory(true);
        films->setAbsolutePath("/Films/");
        address = server->baseURL() + "/video/files/Films/?SubItems=0&SessionID=" + server->sessionID();
    }
    ~Environment() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path folder;
    std::unique_ptr<fakepellomar::PellomarServer> server;
    std::shared_ptr<ServerInterface> interface;
    std::shared_ptr<File> films;
    std::string address;
};

Environment& environment() {
    static Environment e;
    return e;
}

// The fake's own listing of the folder, as the wire carries it.
const std::string& listing() {
    static const std::string xml = [] {
        const std::string body = (environment().folder / "listing.xml").string();
        std::vector<std::string> curl = {"curl", "-s", "-f", "-o", body, environment().address};
        std::string command;
        for (const auto& word : curl)
            command += "'" + word + "' ";
        if (std::system(command.c_str()) != 0) return std::string();
        std::ifstream in(body, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return xml;
}

void Parse_XMLParse(benchmark::State& state) {
    const std::string& xml = listing();
    benchpeer::Timer timer(state, "parse/XMLParse", 1);
    for (auto _ : state) {
        XMLParse parse(xml);
        if (parse.files().size() != std::size_t(kEntries)) state.SkipWithError("the listing did not parse");
        benchmark::DoNotOptimize(parse);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(Parse_XMLParse)->Name("parse/XMLParse")->Unit(benchmark::kMillisecond)->UseRealTime();

void Parse_expat(benchmark::State& state) {
    const std::string& xml = listing();
    benchpeer::Timer timer(state, "parse/expat", 1);
    for (auto _ : state) {
        PlainReader reader;
        if (reader.parse(xml) != std::size_t(kEntries)) state.SkipWithError("the listing did not parse");
        benchmark::DoNotOptimize(reader);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(Parse_expat)->Name("parse/expat")->Unit(benchmark::kMillisecond)->UseRealTime();

void Fetch_ServerInterface(benchmark::State& state) {
    auto& e = environment();
    benchpeer::Timer timer(state, "fetch/ServerInterface", 1);
    for (auto _ : state) {
        auto items = e.interface->filesForFolder(*e.films, true, false);
        if (items.size() != std::size_t(kEntries)) state.SkipWithError("the listing did not arrive");
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(Fetch_ServerInterface)->Name("fetch/ServerInterface")->Unit(benchmark::kMillisecond)->UseRealTime();

void Fetch_curl(benchmark::State& state) {
    auto& e = environment();
    const std::string body = (e.folder / "fetched.xml").string();
    benchpeer::Timer timer(state, "fetch/curl", 1);
    for (auto _ : state) {
        if (!benchsupport::runPeerTool(state, {"curl", "-s", "-f", "-o", body, e.address})) break;
        std::ifstream in(body, std::ios::binary);
        const std::string xml(std::istreambuf_iterator<char>(in), {});
        PlainReader reader;
        if (reader.parse(xml) != std::size_t(kEntries)) state.SkipWithError("the listing did not arrive");
        benchmark::DoNotOptimize(reader);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(Fetch_curl)->Name("fetch/curl")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("parse 10,000 entries", "parse/XMLParse", "parse/expat");
    benchpeer::printRatio("fetch 10,000 entries", "fetch/ServerInterface", "fetch/curl");
    return 0;
}
