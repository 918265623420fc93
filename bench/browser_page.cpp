// The browser's web view loading a page of 40 pictures from a server on 127.0.0.1 and drawing it,
// against `wget -p` fetching the same page with its pictures. Both meet the same server: one
// thread per connection, each answer sent whole from memory. The web view's number includes
// what wget does not do: decoding the pictures, laying the page out and drawing it once.
// Compare /webview with /wget: their ratio is what matters (aim: within 2x).

#include "Platform/Backend/Headless.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Codecs.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/WebView.h"
#include "Platform/UIKit/Window.h"

#include "LoopbackServer.h"
#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPictures = 40;

// A PNG of a gradient, made with our own encoder.
std::string picture(int index) {
    std::vector<std::uint8_t> bytes(96 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            std::uint8_t* p = &bytes[std::size_t(y * 96 + x) * 4];
            p[0] = std::uint8_t(y * 3), p[1] = std::uint8_t(x * 2), p[2] = std::uint8_t(index * 37), p[3] = 255;
        }
    auto bitmap = gfx::Bitmap::fromBytes(bytes.data(), 96, 64, 96 * 4, gfx::BitmapLayout::ARGB32);
    auto data = gfx::codec::pngEncode(*bitmap);
    return std::string(data.begin(), data.end());
}

// The page and its pictures, each answer sent whole from memory.
class PageServer {
public:
    PageServer() {
        std::string page = "<html><head><title>Pictures</title></head><body>";
        for (int i = 0; i < kPictures; ++i) {
            const std::string name = "/p" + std::to_string(i) + ".png";
            page += "<img src=\"" + name + "\" width=\"96\" height=\"64\">";
            files_[name] = {"image/png", picture(i)};
        }
        files_["/index.html"] = {"text/html", page + "</body></html>"};
    }
    std::string url() const { return server_.origin() + "/index.html"; }

private:
    void answer(int connection) const {
        const std::string request = benchsupport::LoopbackServer::readHead(connection);
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        auto it = files_.find(path);
        std::string reply;
        if (it == files_.end()) {
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        } else {
            reply = "HTTP/1.1 200 OK\r\nContent-Type: " + it->second.first +
                    "\r\nContent-Length: " + std::to_string(it->second.second.size()) +
                    "\r\nConnection: close\r\n\r\n" + it->second.second;
        }
        for (std::size_t sent = 0; sent < reply.size();) {
            ssize_t n = ::write(connection, reply.data() + sent, reply.size() - sent);
            if (n <= 0) break;
            sent += std::size_t(n);
        }
    }

    std::map<std::string, std::pair<std::string, std::string>> files_;
    // Last: it answers from files_ as soon as it is made.
    benchsupport::LoopbackServer server_{[this](int connection) { answer(connection); },
                                         benchsupport::LoopbackServer::Answering::ThreadPerConnection};
};

PageServer& server() {
    static PageServer shared;
    return shared;
}

struct Finish : ui::WebViewDelegate {
    bool done = false;
    void webViewDidFinishLoad(ui::WebView&) override { done = true; }
    void webViewDidFailLoadWithError(ui::WebView&, const fnd::URLError&) override { done = true; }
};

void BM_WebView(benchmark::State& state) {
    const std::string url = server().url();
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    backend::Headless headless;
    benchpeer::Timer timer(state, "webview", 1);
    for (auto _ : state) {
        auto web = std::make_shared<ui::WebView>(window->bounds());
        auto finish = std::make_shared<Finish>();
        web->setDelegate(finish);
        window->addSubview(web);
        web->loadRequest(fnd::URLRequest(fnd::URL::parse(url)));
        fnd::RunLoop::main().runUntil([&] { return finish->done; }, 60);
        benchmark::DoNotOptimize(headless.screenshot());
        web->removeFromSuperview();
    }
}

void BM_Wget(benchmark::State& state) {
    const std::string url = server().url();
    const auto dir = std::filesystem::temp_directory_path() / ("bench-wget-" + std::to_string(::getpid()));
    benchpeer::Timer timer(state, "wget", 1);
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        if (!benchsupport::runPeerTool(state, {"wget", "-q", "-p", "-P", dir.string(), url})) break;
    }
    std::filesystem::remove_all(dir);
}

} // namespace

BENCHMARK(BM_WebView)->Name("browser_page/webview")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Wget)->Name("browser_page/wget")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchpeer::printRatio("40-picture page over loopback", "webview", "wget");
    return 0;
}
