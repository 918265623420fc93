// The remote lock client's round trips and its intruder picture, each against the outside tool
// that does the same work.
//
// Round trips: registrations (form POST answered "1") and status polls (GET answered with a
// property list) to a loopback server written here, which closes every connection after its
// answer, so both clients connect afresh each time. The peer is one curl process making the same
// batch of requests (--next between them), so its start-up is spread over the batch as the
// client's is. Compare /Skellow with /curl.
//
// Picture: a 640 × 480 BGRA frame made into the JPEG at quality 0.5, against cjpeg -quality 50
// of the same pixels as a PPM file.

#include "Classes/Keypads/Shared/Skellow.h"
#include "Classes/Keypads/Shared/StillCameraCapture.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Sandbox.h"

#include "LoopbackServer.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int kBatch = 100;

// Answers every request at once and closes: "1" to a POST, a status list to a GET.
class ServiceServer {
public:
    std::string base() const { return server_.origin(); }

private:
    static void answer(int c) {
        std::string request;
        char buffer[4096];
        std::size_t headEnd = std::string::npos;
        std::size_t wanted = 0;
        while (true) {
            ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, std::size_t(n));
            if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
                auto at = request.find("Content-Length:");
                if (at == std::string::npos) at = request.find("content-length:");
                wanted = headEnd + 4 + (at == std::string::npos ? 0 : std::stoul(request.substr(at + 15)));
            }
            if (headEnd != std::string::npos && request.size() >= wanted) break;
        }
        static const std::string status =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>resetPin</key><false/>"
            "<key>resetDevice</key><false/></dict></plist>\n";
        std::string body = request.rfind("GET", 0) == 0 ? status : "1";
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body;
        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    benchsupport::LoopbackServer server_{&ServiceServer::answer, benchsupport::LoopbackServer::Answering::InTurn};
};

struct Environment {
    Environment() {
        folder = std::filesystem::temp_directory_path() / ("tamblor-bench-remotelock-" + std::to_string(::getpid()));
        fnd::Sandbox::configure((folder / "home").string(), (folder / "iCloud").string());
        ::setenv("TAMBLOR_INFO_SkellowBaseURL", server.base().c_str(), 1);
        device = DeviceUDID::uniqueGlobalDeviceIdentifier().value_or("DEVICE");
    }
    ~Environment() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    ServiceServer server;
    std::filesystem::path folder;
    std::string device;
};

Environment& environment() {
    static Environment e;
    return e;
}

bool runCurl(const std::string& arguments) {
    std::string command = "curl -s -o /dev/null " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

void Register_Skellow(benchmark::State& state) {
    auto& e = environment();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i)
            if (!std::make_shared<Skellow>()->registerEmail("owner@example.org", "1234"))
                state.SkipWithError("registration failed");
    state.SetItemsProcessed(state.iterations() * kBatch);
    (void)e;
}
BENCHMARK(Register_Skellow)->Unit(benchmark::kMillisecond)->UseRealTime();

void Register_curl(benchmark::State& state) {
    auto& e = environment();
    std::string url = e.server.base() + "/device/register/" + e.device;
    std::string arguments;
    for (int i = 0; i < kBatch; ++i) {
        if (i) arguments += " --next -s -o /dev/null";
        arguments += " -H 'Content-Type: application/x-www-form-urlencoded'"
                     " --data-raw 'email=owner%40example.org&pin=&device_name=bench' " + url;
    }
    for (auto _ : state)
        if (!runCurl(arguments)) state.SkipWithError("curl failed");
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(Register_curl)->Unit(benchmark::kMillisecond)->UseRealTime();

void Status_Skellow(benchmark::State& state) {
    environment();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) std::make_shared<Skellow>()->updateStatus();
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(Status_Skellow)->Unit(benchmark::kMillisecond)->UseRealTime();

void Status_curl(benchmark::State& state) {
    auto& e = environment();
    std::string url = e.server.base() + "/device/status/" + e.device;
    std::string arguments;
    for (int i = 0; i < kBatch; ++i) arguments += (i ? " --next -s -o /dev/null " : " ") + url;
    for (auto _ : state)
        if (!runCurl(arguments)) state.SkipWithError("curl failed");
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(Status_curl)->Unit(benchmark::kMillisecond)->UseRealTime();

// A camera-like 640 × 480 frame: smooth light with sensor noise, BGRA.
std::shared_ptr<av::PixelBuffer> cameraFrame() {
    auto frame = av::PixelBuffer::make(640, 480);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint8_t* p = frame->baseAddress() + std::size_t(y) * frame->bytesPerRow() + std::size_t(x) * 4;
            p[0] = std::uint8_t(std::clamp(60 + x / 8 + noise(random), 0, 255));
            p[1] = std::uint8_t(std::clamp(90 + y / 4 + noise(random), 0, 255));
            p[2] = std::uint8_t(std::clamp(150 + (x + y) / 16 + noise(random), 0, 255));
            p[3] = 255;
        }
    return frame;
}

void Picture_StillCamera(benchmark::State& state) {
    auto frame = cameraFrame();
    std::size_t bytes = 0;
    for (auto _ : state) bytes = StillCameraCapture::jpegOfFrame(*frame).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(Picture_StillCamera)->Unit(benchmark::kMillisecond)->UseRealTime();

void Picture_cjpeg(benchmark::State& state) {
    auto& e = environment();
    auto frame = cameraFrame();
    std::filesystem::create_directories(e.folder);
    std::string ppm = (e.folder / "frame.ppm").string(), jpeg = (e.folder / "frame.jpg").string();
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n640 480\n255\n";
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const std::uint8_t* p = frame->baseAddress() + std::size_t(y) * frame->bytesPerRow() + std::size_t(x) * 4;
                out.put(char(p[2])).put(char(p[1])).put(char(p[0]));
            }
    }
    std::string command = "cjpeg -quality 50 -outfile '" + jpeg + "' '" + ppm + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("cjpeg failed");
    state.counters["bytes"] = double(std::filesystem::file_size(jpeg));
}
BENCHMARK(Picture_cjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithRatios(argc, argv,
                                       {{"Register_Skellow", "Register_curl"},
                                        {"Status_Skellow", "Status_curl"},
                                        {"Picture_StillCamera", "Picture_cjpeg"}});
}
