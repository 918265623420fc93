#include "tools/fake-pellomar/PellomarServer.h"
#include "tools/fake-pellomar/PellomarFinding.h"

#include "Platform/Foundation/Escaping.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <fstream>
#include <functional>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

extern char** environ;

namespace fakepellomar {

namespace fs = std::filesystem;

namespace {

// What ffprobe or ffmpeg printed, and how it ended (-1: not run, or killed).
struct CommandResult {
    int status = -1;
    std::string output;
};

CommandResult runCommand(const std::string& commandLine) {
    CommandResult result;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Where held replies wait until release() or stop(). The wait is bounded only so that a server
// nobody releases still ends.
class Gate {
public:
    void open() {
        std::lock_guard guard(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void wait(double boundSeconds) const {
        std::unique_lock guard(mutex_);
        opened_.wait_for(guard, std::chrono::duration<double>(boundSeconds), [&] { return open_; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable opened_;
    bool open_ = false;
};

constexpr const char* kOriginalType = "X-Fake-Original-Content-Type";
constexpr const char* kXML = "text/xml; charset=utf-8";

// A PNG of 16000 x 16000 black pixels, one bit each: about 31 KB that a full decode turns into a
// gigabyte. Made once.
const std::string& bombPicture() {
    static const std::string picture = [] {
        constexpr std::uint32_t side = 16000, rowBytes = 1 + side / 8; // a filter byte, then the bits
        auto be32 = [](std::string& out, std::uint32_t value) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out += char((value >> shift) & 0xFF);
        };
        auto chunk = [&](std::string& out, const char* type, const std::string& data) {
            be32(out, std::uint32_t(data.size()));
            const std::string typed = type + data;
            out += typed;
            be32(out, std::uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
        };
        std::string header;
        be32(header, side);
        be32(header, side);
        header += std::string("\x01\x00\x00\x00\x00", 5); // depth 1, gray, deflate, no filter, plain
        const std::string raw(std::size_t(rowBytes) * side, '\0');
        uLongf packedSize = ::compressBound(uLong(raw.size()));
        std::string packed(packedSize, '\0');
        ::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                    uLong(raw.size()), 9);
        packed.resize(packedSize);
        std::string png("\x89PNG\r\n\x1a\n", 8);
        chunk(png, "IHDR", header);
        chunk(png, "IDAT", packed);
        chunk(png, "IEND", "");
        return png;
    }();
    return picture;
}

const char* kVideoExtensions[] = {".mp4", ".m4v", ".mov", ".mkv", ".avi", ".wmv", ".mpg", ".ts", ".flv", ".webm"};

bool isVideo(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    return std::find(std::begin(kVideoExtensions), std::end(kVideoExtensions), extension) !=
           std::end(kVideoExtensions);
}

std::string escaped(const std::string& text) { return fnd::text::markupEscaped(text); }

std::string dateText(const fs::path& path) {
    struct stat info {};
    char text[32] = "";
    if (::stat(path.c_str(), &info) == 0) {
        std::tm utc{};
        ::gmtime_r(&info.st_mtime, &utc);
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    }
    return text;
}

// The entries of a folder the library shows: sub-folders and videos, by name, hidden ones left out.
std::vector<fs::directory_entry> listed(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (entry.is_directory() || (entry.is_regular_file() && isVideo(entry.path()))) entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

std::string itemXML(const fs::directory_entry& entry, bool subItems, const std::string& indent) {
    const std::string name = escaped(entry.path().filename().string());
    if (!entry.is_directory())
        return indent + "<video>\n" + indent + "\t<filename>" + name + "</filename>\n" + indent + "\t<date>" +
               dateText(entry.path()) + "</date>\n" + indent + "</video>\n";
    const auto children = listed(entry.path());
    std::string xml = indent + "<folder>\n" + indent + "\t<filename>" + name + "</filename>\n" + indent +
                      "\t<subItemCount>" + std::to_string(children.size()) + "</subItemCount>\n" + indent +
                      "\t<date>" + dateText(entry.path()) + "</date>\n";
    if (subItems) {
        xml += indent + "\t<subItems>\n";
        for (const auto& child : children)
            xml += itemXML(child, false, indent + "\t\t");
        xml += indent + "\t</subItems>\n";
    }
    return xml + indent + "</folder>\n";
}

std::string errorReply(const std::string& message) {
    return "<Pellomar>\n\t<ErrorMsg>" + escaped(message) + "</ErrorMsg>\n</Pellomar>\n";
}

std::optional<std::string> attribute(const std::string& body, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const auto start = body.find(key);
    if (start == std::string::npos) return std::nullopt;
    const auto end = body.find('"', start + key.size());
    if (end == std::string::npos) return std::nullopt;
    return body.substr(start + key.size(), end - start - key.size());
}

// What ffprobe says about a file: its length, picture size as shown (turned by the stream's
// rotation, as players and ffmpeg show it) and streams by kind.
struct Probe {
    double duration = 0;
    int width = 0, height = 0;
    struct Stream {
        std::string index, kind, codec, language, title, channels;
    };
    std::vector<Stream> streams;
};

Probe probe(const fs::path& path) {
    Probe result;
    const auto run = runCommand("ffprobe -v error -show_entries format=duration:stream=index,codec_type,codec_name,"
                                "width,height,channels:stream_tags=language,title,rotate:stream_side_data=rotation "
                                "-of compact " +
                                shellQuote(path.string()) + " 2>/dev/null");
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> values;
        std::istringstream fields(line);
        std::string field;
        std::getline(fields, field, '|');
        const std::string section = field;
        while (std::getline(fields, field, '|'))
            if (auto equals = field.find('='); equals != std::string::npos)
                values[field.substr(0, equals)] = field.substr(equals + 1);
        if (section == "format") {
            result.duration = std::atof(values["duration"].c_str());
        } else if (section == "stream") {
            Probe::Stream s{values["index"], values["codec_type"], values["codec_name"], values["tag:language"],
                            values["tag:title"], values["channels"]};
            if (s.kind == "video" && !result.width) {
                result.width = std::atoi(values["width"].c_str());
                result.height = std::atoi(values["height"].c_str());
                // A quarter turn (display matrix or the older "rotate" tag) stands the picture up.
                const std::string& turn = values.contains("rotation") ? values["rotation"] : values["tag:rotate"];
                if (std::abs(std::atoi(turn.c_str())) % 180 == 90) std::swap(result.width, result.height);
            }
            result.streams.push_back(std::move(s));
        }
    }
    return result;
}

// The server path after the route's word, resolved inside the media folder: "." and ".." are
// refused, so no request reaches outside it.
std::optional<fs::path> resolveInside(const std::string& media, const std::string& requestPath,
                                      const std::string& word) {
    if (requestPath.rfind(word, 0) != 0) return std::nullopt;
    fs::path path = media;
    std::istringstream parts(requestPath.substr(word.size()));
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part == "." || part == "..") return std::nullopt;
        if (!part.empty()) path /= part;
    }
    return path;
}

// The text between "<name>" and "</name>"; none without both.
std::optional<std::string> element(const std::string& body, const std::string& name) {
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    const auto start = body.find(open);
    if (start == std::string::npos) return std::nullopt;
    const auto end = body.find(close, start + open.size());
    if (end == std::string::npos) return std::nullopt;
    return body.substr(start + open.size(), end - start - open.size());
}

int number(const std::optional<std::string>& text) { return text ? std::atoi(text->c_str()) : 0; }

bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string successReply(const std::string& message) {
    return "<Pellomar>\n\t<SuccessMsg>" + escaped(message) + "</SuccessMsg>\n</Pellomar>\n";
}

// The file served whole or by Range.
void serveFile(httplib::Response& response, const fs::path& path, const char* type) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) {
        response.status = 404;
        response.set_content(errorReply("No such file"), kXML);
        return;
    }
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    response.set_content_provider(size, type, [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        char buffer[64 * 1024];
        file->clear();
        file->seekg(std::streamoff(offset));
        file->read(buffer, std::streamsize(std::min(length, sizeof buffer)));
        const auto got = file->gcount();
        if (got <= 0) return false;
        return sink.write(buffer, std::size_t(got));
    });
}

const char* typeFor(const std::string& name) {
    if (name.ends_with(".m3u8")) return "application/vnd.apple.mpegurl";
    if (name.ends_with(".ts")) return "video/mp2t";
    if (name.ends_with(".mp4") || name.ends_with(".m4v")) return "video/mp4";
    return "application/octet-stream";
}

// The ffmpeg options shared by streams and conversions: the chosen tracks, the frame size fitted
// inside the asked one (even sides), and the bitrates in kbit/s.
std::string encodeOptions(const std::string& body) {
    std::string options;
    const std::string video = attribute(body, "Video").value_or("");
    const std::string audio = attribute(body, "Audio").value_or("");
    options += allDigits(video) ? "-map 0:" + video + " " : "-map 0:v:0 ";
    options += allDigits(audio) ? "-map 0:" + audio + " " : "-map 0:a:0? ";
    const int width = number(attribute(body, "width")), height = number(attribute(body, "height"));
    if (width > 1 && height > 1)
        options += shellQuote("-vf") + " " +
                   shellQuote("scale=w=" + std::to_string(width) + ":h=" + std::to_string(height) +
                              ":force_original_aspect_ratio=decrease,scale=trunc(iw/2)*2:trunc(ih/2)*2") +
                   " ";
    options += "-c:v libx264 -preset ultrafast -pix_fmt yuv420p ";
    const int target = number(attribute(body, "target")), tolerance = number(attribute(body, "tolerance"));
    if (target > 0)
        options += "-b:v " + std::to_string(target) + "k -maxrate " + std::to_string(std::max(target, tolerance)) +
                   "k -bufsize " + std::to_string(2 * std::max(target, tolerance)) + "k ";
    return options + "-c:a aac -b:a 96k ";
}

} // namespace

// The HTTP library builds some of its state lazily, on the first request it serves (statics of
// its own build, whose ordering ThreadSanitizer cannot see there). The server answers one request
// alone before any other (see the constructor), and every later job first takes the lock that
// job's end released: what the first request built is handed over to each job in an order
// ThreadSanitizer sees, as the library's own guards hand it over in fact.
struct FirstJobGate {
    std::mutex lock;
    std::condition_variable ended;
    bool firstEnded = false;
};

class GatedTaskQueue : public httplib::TaskQueue {
public:
    GatedTaskQueue(std::size_t threads, std::shared_ptr<FirstJobGate> gate) : pool_(threads), gate_(std::move(gate)) {}
    void enqueue(std::function<void()> job) override {
        pool_.enqueue([gate = gate_, job = std::move(job)] {
            { std::lock_guard guard(gate->lock); }
            job();
            {
                std::lock_guard guard(gate->lock);
                gate->firstEnded = true;
            }
            gate->ended.notify_all();
        });
    }
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    std::shared_ptr<FirstJobGate> gate_;
};

struct PellomarServer::State {
    mutable std::mutex lock;
    std::vector<Request> requests;
    bool authorised = false;
    std::string session;
    bool lapsed = false;
    int sessions = 0;
    AnnounceMode mode = AnnounceMode::Session;
    std::optional<std::string> version;
    struct Switch {
        std::string part;
        Misbehaviour how;
        int count;
    };
    std::vector<Switch> switches;
    Gate released;
    std::string foreignBase; // empty: the default
    std::map<std::string, Probe> probes; // by path: ffprobe runs once per file

    // Prepared streams and conversion jobs; entries are never erased (their pid slots stay put).
    struct Stream {
        std::string serverPath;
        fs::path source, dir;
        std::string direct; // the name the file itself is served under, when not converted
        pid_t pid = -1;
        bool finished = false;
        int status = 0; // how ffmpeg ended (-1: it could not start, or was killed)
        int lastSegment = -1;
    };
    struct Job {
        Conversion shown;
        fs::path source, output;
        std::string options;
        double duration = 0;
        pid_t pid = -1;
        bool done = false, ok = false, removed = false;
        std::time_t started = 0;
    };
    fs::path work; // streams and converted files
    std::map<std::string, Stream> streams;
    std::map<int, Job> jobs;
    int streamCount = 0, jobCount = 0;
    bool stopping = false;
    std::condition_variable changed; // with lock: a stream or job moved on
    std::vector<std::thread> workers;

    Probe probed(const fs::path& file) {
        std::unique_lock guard(lock);
        auto known = probes.find(file.string());
        if (known != probes.end()) return known->second;
        guard.unlock();
        Probe info = probe(file);
        guard.lock();
        return probes[file.string()] = info;
    }

    // Runs the command through sh (exec'd, so the pid is the program's), handing each line it
    // prints to `line`; its pid is kept in `slot` while it runs, under the lock. The exit status,
    // or -1 when it could not start or was killed.
    int run(const std::string& command, pid_t* slot, const std::function<void(const std::string&)>& line) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        std::string script = "exec " + command;
        char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), script.data(), nullptr};
        pid_t pid = -1;
        {
            std::lock_guard guard(lock);
            // A machine out of processes for a moment refuses with EAGAIN; a few more tries.
            int failure = EAGAIN;
            for (int attempt = 0; !stopping && failure == EAGAIN && attempt < 5; ++attempt)
                failure = ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
            if (stopping || failure != 0) pid = -1;
            else *slot = pid;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return -1;
        }
        FILE* out = ::fdopen(fds[0], "r");
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, out))
            line(buffer);
        std::fclose(out);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::lock_guard guard(lock);
        *slot = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Waits (bounded, so a stuck ffmpeg cannot hold a request forever) until `ready` holds.
    template <class Ready> bool waitFor(std::unique_lock<std::mutex>& guard, Ready ready) {
        return changed.wait_for(guard, std::chrono::seconds(120), [&] { return stopping || ready(); }) && !stopping;
    }

    // The misbehaviour for this target, used up by one.
    std::optional<Misbehaviour> take(const std::string& target) {
        std::lock_guard guard(lock);
        for (auto it = switches.begin(); it != switches.end(); ++it)
            if (target.find(it->part) != std::string::npos) {
                const Misbehaviour how = it->how;
                if (it->count != kForever && --it->count <= 0) switches.erase(it);
                return how;
            }
        return std::nullopt;
    }
};

PellomarServer::PellomarServer(Options options)
    : options_(std::move(options)), state_(std::make_unique<State>()), server_(std::make_unique<httplib::Server>()) {
    state_->authorised = !options_.pin;
    char work[] = "/tmp/fake-pellomar-XXXXXX";
    if (!::mkdtemp(work)) throw std::runtime_error("the fake streaming server could not make its work folder");
    state_->work = work;
    state_->version = options_.version;
    // One request per connection, so that stop() is not held by a kept-alive connection.
    server_->set_keep_alive_max_count(1);
    server_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        // The protocol labels plain XML as multipart; the library would answer 400 before any
        // handler. Relabelled here (the request is the library's own, not constant), original kept.
        auto& editable = const_cast<httplib::Request&>(request);
        const std::string type = editable.get_header_value("Content-Type");
        if (type.find("multipart/form-data") != std::string::npos) {
            editable.headers.erase("Content-Type");
            editable.set_header("Content-Type", "application/octet-stream");
            editable.set_header(kOriginalType, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    port_ = options_.port ? (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1)
                          : server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the fake streaming server could not bind to 127.0.0.1");
    auto gate = std::make_shared<FirstJobGate>();
    server_->new_task_queue = [gate] { return new GatedTaskQueue(CPPHTTPLIB_THREAD_POOL_COUNT, gate); };
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running())
        std::this_thread::yield();
    // The request answered alone, as the client's are asked (a control route: it changes nothing).
    httplib::Client first("127.0.0.1", port_);
    first.Post("/fake/log", "<Pellomar>\n</Pellomar>\n", "multipart/form-data; boundary=0xKhTmLbOuNdArY");
    {
        std::unique_lock guard(gate->lock);
        gate->ended.wait(guard, [&] { return gate->firstEnded; });
    }
    startFinding();
}

PellomarServer::~PellomarServer() {
    stop();
    std::error_code error;
    fs::remove_all(state_->work, error);
}

void PellomarServer::stop() {
    stopFinding();
    {
        std::lock_guard guard(state_->lock);
        state_->stopping = true;
        for (const auto& [id, stream] : state_->streams)
            if (stream.pid > 0) ::kill(stream.pid, SIGKILL);
        for (const auto& [id, job] : state_->jobs)
            if (job.pid > 0) ::kill(job.pid, SIGKILL);
    }
    state_->changed.notify_all();
    state_->released.open();
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
    std::vector<std::thread> workers;
    {
        std::lock_guard guard(state_->lock);
        workers.swap(state_->workers);
    }
    for (auto& worker : workers)
        worker.join();
}

std::vector<PellomarServer::Conversion> PellomarServer::conversions() const {
    std::lock_guard guard(state_->lock);
    std::vector<Conversion> list;
    for (const auto& [id, job] : state_->jobs)
        if (!job.removed) list.push_back(job.shown);
    return list;
}

int PellomarServer::streamsPreparing() const {
    std::lock_guard guard(state_->lock);
    return int(std::count_if(state_->streams.begin(), state_->streams.end(), [](const auto& entry) {
        return entry.second.direct.empty() && !entry.second.finished;
    }));
}

void PellomarServer::addConversion(Conversion job) {
    std::lock_guard guard(state_->lock);
    State::Job entry;
    entry.shown = std::move(job);
    entry.done = true;
    state_->jobs[++state_->jobCount] = std::move(entry);
}

void PellomarServer::stepConversions() {
    State& s = *state_;
    std::vector<int> starting, finishing;
    {
        std::lock_guard guard(s.lock);
        for (const auto& [id, job] : s.jobs) {
            if (job.removed || job.source.empty()) continue;
            if (job.shown.status == "Queued") starting.push_back(id);
            else if (job.shown.status == "Active") finishing.push_back(id);
        }
    }
    for (int id : starting)
        startConversion(id);
    for (int id : finishing) {
        std::unique_lock guard(s.lock);
        State::Job& job = s.jobs[id];
        s.waitFor(guard, [&] { return job.done; });
        if (job.removed) continue;
        job.shown.status = job.ok ? "Finished" : "Failed";
        if (job.ok) job.shown.url = baseURL() + "/video/converted/" + job.output.filename().string();
    }
}

void PellomarServer::startConversion(int id) {
    State& s = *state_;
    std::lock_guard guard(s.lock);
    State::Job& job = s.jobs[id];
    if (s.stopping || job.removed || job.shown.status != "Queued") return;
    job.shown.status = "Active";
    job.started = std::time(nullptr);
    const bool manual = options_.manualConversions;
    s.workers.emplace_back([this, &s, &job, manual] {
        const fs::path part = job.output.string() + ".part";
        const std::string command = "ffmpeg -v error -nostdin -threads 1 -y -i " + shellQuote(job.source.string()) +
                                    " " + job.options + "-movflags +faststart -f mp4 -progress pipe:1 -nostats " +
                                    shellQuote(part.string());
        const int status = s.run(command, &job.pid, [&](const std::string& line) {
            // "out_time_us=N" (older ffmpeg: "out_time_ms=N", also microseconds).
            for (const char* key : {"out_time_us=", "out_time_ms="})
                if (line.rfind(key, 0) == 0 && job.duration > 0) {
                    const double seconds = std::atof(line.c_str() + std::strlen(key)) / 1e6;
                    std::lock_guard guard(s.lock);
                    job.shown.percent = std::clamp(seconds / job.duration * 100, 0.0, 100.0);
                }
        });
        std::error_code error;
        const bool ok = status == 0 && (fs::rename(part, job.output, error), !error);
        std::lock_guard guard(s.lock);
        job.done = true;
        job.ok = ok;
        if (ok) job.shown.percent = 100;
        if (!manual && !job.removed) {
            job.shown.status = ok ? "Finished" : "Failed";
            if (ok) job.shown.url = baseURL() + "/video/converted/" + job.output.filename().string();
        }
        s.changed.notify_all();
    });
}

std::string PellomarServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<PellomarServer::Request> PellomarServer::requests() const {
    std::lock_guard guard(state_->lock);
    return state_->requests;
}

void PellomarServer::clearRequests() {
    std::lock_guard guard(state_->lock);
    state_->requests.clear();
}

void PellomarServer::authorise() {
    std::lock_guard guard(state_->lock);
    state_->authorised = true;
}

void PellomarServer::lapseSession() {
    std::lock_guard guard(state_->lock);
    state_->lapsed = true;
}

std::string PellomarServer::sessionID() const {
    std::lock_guard guard(state_->lock);
    return state_->session;
}

void PellomarServer::setAnnounceMode(AnnounceMode mode) {
    std::lock_guard guard(state_->lock);
    state_->mode = mode;
}

void PellomarServer::setVersion(std::optional<std::string> version) {
    std::lock_guard guard(state_->lock);
    state_->version = std::move(version);
}

void PellomarServer::misbehave(const std::string& targetPart, Misbehaviour how, int count) {
    std::lock_guard guard(state_->lock);
    state_->switches.push_back({targetPart, how, count});
}

void PellomarServer::behave() {
    std::lock_guard guard(state_->lock);
    state_->switches.clear();
}

void PellomarServer::release() { state_->released.open(); }

std::optional<PellomarServer::Misbehaviour> PellomarServer::misbehaviourNamed(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kMisbehaviourNames); ++i)
        if (name == kMisbehaviourNames[i]) return static_cast<Misbehaviour>(i);
    return std::nullopt;
}

std::string PellomarServer::foreignBase() const {
    std::lock_guard guard(state_->lock);
    return state_->foreignBase.empty() ? "http://127.0.0.2:" + std::to_string(port_) : state_->foreignBase;
}

void PellomarServer::setForeignBase(std::string base) {
    std::lock_guard guard(state_->lock);
    state_->foreignBase = std::move(base);
}

void PellomarServer::serve(const httplib::Request& request, httplib::Response& response) {
    State& s = *state_;
    const std::string& target = request.target;
    const std::string type = request.has_header(kOriginalType) ? request.get_header_value(kOriginalType)
                                                               : request.get_header_value("Content-Type");

    // --- Control routes ---------------------------------------------------------------------------
    if (target.rfind("/fake/", 0) == 0) {
        const std::string route = request.path;
        std::string answer = "ok\n";
        if (route == "/fake/authorise") authorise();
        else if (route == "/fake/lapse") lapseSession();
        else if (route == "/fake/version") setVersion(request.get_param_value("v").empty()
                                                          ? std::nullopt
                                                          : std::optional(request.get_param_value("v")));
        else if (route == "/fake/announce") {
            static const std::map<std::string, AnnounceMode> modes = {{"session", AnnounceMode::Session},
                                                                      {"accepted", AnnounceMode::Accepted},
                                                                      {"undecided", AnnounceMode::Undecided},
                                                                      {"foreign", AnnounceMode::Foreign}};
            auto mode = modes.find(request.get_param_value("mode"));
            if (mode == modes.end()) answer = "modes: session accepted undecided foreign\n";
            else setAnnounceMode(mode->second);
        } else if (route == "/fake/misbehave") {
            const auto how = misbehaviourNamed(request.get_param_value("how"));
            const int count = request.has_param("count") ? std::atoi(request.get_param_value("count").c_str()) : 1;
            if (!how) {
                answer = "how:";
                for (const char* name : kMisbehaviourNames)
                    answer += std::string(" ") + name;
                answer += "\n";
            } else {
                misbehave(request.get_param_value("path"), *how, count);
            }
        } else if (route == "/fake/behave") behave();
        else if (route == "/fake/release") release();
        else if (route == "/fake/lookup") setLookupAnswer(request.get_param_value("answer").empty()
                                                              ? std::nullopt
                                                              : std::optional(request.get_param_value("answer")));
        else if (route == "/fake/convert/step") stepConversions();
        else if (route == "/fake/foreign") {
            setForeignBase(request.get_param_value("base"));
            answer = foreignBase() + "\n";
        }
        else if (route == "/fake/log") {
            answer.clear();
            for (const auto& r : requests())
                answer += r.method + " " + r.target + "\nContent-Type: " + r.contentType + "\n\n" + r.body + "\n--\n";
        } else {
            response.status = 404;
            answer = "unknown control route\n";
        }
        response.set_content(answer, "text/plain");
        return;
    }

    {
        std::lock_guard guard(s.lock);
        s.requests.push_back({request.method, target, type, request.body});
    }

    // --- Misbehaviour -------------------------------------------------------------------------------
    // Waits up to a second, or less when the server stops; true when it stops.
    auto pause = [&s] {
        std::unique_lock guard(s.lock);
        return s.changed.wait_for(guard, std::chrono::seconds(1), [&] { return s.stopping; });
    };
    const auto how = s.take(target);
    if (how) {
        switch (*how) {
        case Misbehaviour::Truncated:
            response.set_content("<Pellomar>\n\t<folder>\n\t\t<filename>Cut", kXML);
            return;
        case Misbehaviour::Huge: {
            // 100 MB of a listing that never ends, made as it is sent.
            const std::size_t total = 100u * 1000 * 1000;
            response.set_content_provider(total, kXML, [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                static const std::string block = [] {
                    std::string b = "<Pellomar>";
                    b.resize(64 * 1024, ' ');
                    return b;
                }();
                const std::size_t n = std::min(length, block.size());
                return sink.write(block.data(), n);
            });
            return;
        }
        case Misbehaviour::WrongType:
            response.set_content("<html><body><h1>It works!</h1></body></html>", "image/png");
            return;
        case Misbehaviour::Error:
            response.status = 500;
            response.set_content("<html><body>Internal Server Error</body></html>", "text/html");
            return;
        case Misbehaviour::Hold:
            s.released.wait(600);
            break; // then answered as usual
        case Misbehaviour::Cut: {
            // Says 4096 bytes, sends some of them and drops the connection.
            response.set_content_provider(4096, kXML, [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                const std::string part = "<Pellomar>\n\t<folder>\n\t\t<filename>Half</filename>\n";
                sink.write(part.data(), part.size());
                return true;
            });
            return;
        }
        case Misbehaviour::Bomb:
            response.set_content(bombPicture(), "image/png");
            return;
        case Misbehaviour::Endless:
            // Without a length: chunks until the client gives up (or the server stops).
            response.set_chunked_content_provider("video/mp4", [&s](std::size_t, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, '\x5A');
                {
                    std::lock_guard guard(s.lock);
                    if (s.stopping) return false;
                }
                return sink.write(block.data(), block.size());
            });
            return;
        case Misbehaviour::Trickle:
            response.set_chunked_content_provider(kXML, [pause](std::size_t offset, httplib::DataSink& sink) {
                static const std::string reply = "<Pellomar>\n\t<folder>\n\t\t<filename>Slow</filename>\n";
                if (pause()) return false;
                return sink.write(&reply[offset % reply.size()], 1);
            });
            return;
        case Misbehaviour::RedirectLoop:
            response.status = 302;
            response.set_header("Location", target);
            return;
        case Misbehaviour::FileAddress:
        case Misbehaviour::ForeignAddress:
        case Misbehaviour::HugeSession:
        case Misbehaviour::HugeRoot:
            break; // the reply below, changed where it is made
        }
    }
    // The addresses of a media reply (a stream's, a converted file's) as the switch has them.
    auto readdressed = [&] {
        if (how != Misbehaviour::FileAddress && how != Misbehaviour::ForeignAddress) return true;
        const std::string from = baseURL();
        const std::string to = how == Misbehaviour::FileAddress ? "file://" + options_.media : foreignBase();
        std::string& body = response.body;
        for (auto at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
            body.replace(at, from.size(), to);
        return true;
    };

    // --- Announce -----------------------------------------------------------------------------------
    if (request.path == "/video/announce/") {
        std::unique_lock guard(s.lock);
        std::string reply;
        if (s.mode == AnnounceMode::Foreign) {
            reply = "<html><body>Welcome</body></html>";
        } else if (s.mode == AnnounceMode::Undecided) {
            reply = "<Pellomar>\n\t<Status>Waiting</Status>\n</Pellomar>\n";
        } else if (!s.authorised) {
            reply = "<Pellomar>\n\t<Status>Unauthorized</Status>\n\t<PIN>" + escaped(*options_.pin) +
                    "</PIN>\n</Pellomar>\n";
        } else if (s.mode == AnnounceMode::Accepted) {
            reply = "<Pellomar>\n\t<Status>Accepted</Status>\n</Pellomar>\n";
        } else {
            s.session = "S" + std::to_string(++s.sessions) + "-" + std::to_string(port_);
            s.lapsed = false;
            if (how == Misbehaviour::HugeSession) {
                // Made without the lock: tens of megabytes take a slow machine long to copy, and
                // every other request waits for the lock meanwhile.
                std::string huge = s.session;
                guard.unlock();
                huge.resize(60'000'000, 'S');
                std::string body = "<Pellomar>\n\t<SessionID>";
                body.reserve(huge.size() + 64);
                body += huge;
                body += "</SessionID>\n</Pellomar>\n";
                guard.lock();
                s.session = std::move(huge);
                response.set_content(body, kXML);
                return;
            }
            reply = "<Pellomar>\n\t<SessionID>" + s.session + "</SessionID>\n\t<LookupName>" +
                    escaped(options_.lookupName) + "</LookupName>\n";
            if (s.version) reply += "\t<ServerVersion>" + escaped(*s.version) + "</ServerVersion>\n";
            reply += "\t<VideoSegmentLength>" + std::to_string(options_.videoSegmentLength) +
                     "</VideoSegmentLength>\n</Pellomar>\n";
        }
        response.set_content(reply, kXML);
        return;
    }

    // Stream files carry no session: their addresses are the server's own.
    if (request.path.rfind("/video/stream/", 0) == 0 && !request.has_param("SessionID") &&
        serveMedia(request, response))
        return (void)readdressed();

    // --- Session check --------------------------------------------------------------------------------
    {
        std::lock_guard guard(s.lock);
        if (s.session.empty() || s.lapsed || request.get_param_value("SessionID") != s.session) {
            // A file download must not save the refusal as the file.
            if (request.path.rfind("/video/direct/", 0) == 0 || request.path.rfind("/video/converted/", 0) == 0)
                response.status = 403;
            response.set_content(errorReply("Session is not authorized"), kXML);
            return;
        }
    }
    if (serveMedia(request, response)) return (void)readdressed();

    auto local = [&](const std::string& word) { return resolveInside(options_.media, request.path, word); };

    if (auto folder = local("/video/files")) {
        std::error_code error;
        if (!fs::is_directory(*folder, error)) {
            response.status = 404;
            response.set_content(errorReply("No such folder"), kXML);
            return;
        }
        if (how == Misbehaviour::HugeRoot) {
            std::string xml = "<Pellomar>\n";
            char item[96];
            for (int n = 0; n < options_.hugeRootItems; ++n) {
                std::snprintf(item, sizeof item, "\t<video>\n\t\t<filename>clip%07d.mp4</filename>\n\t</video>\n", n);
                xml += item;
            }
            response.set_content(xml + "</Pellomar>\n", kXML);
            return;
        }
        const bool subItems = request.get_param_value("SubItems") == "1";
        std::string xml = "<Pellomar>\n";
        for (const auto& entry : listed(*folder))
            xml += itemXML(entry, subItems, "\t");
        response.set_content(xml + "</Pellomar>\n", kXML);
        return;
    }
    if (local("/video/folder/thumbnail")) {
        // Folders have no picture of their own here: the client falls back to a video's.
        response.status = 404;
        return;
    }
    if (auto file = local("/video/thumbnails")) {
        std::error_code error;
        if (!fs::is_regular_file(*file, error)) {
            response.status = 404;
            response.set_content(errorReply("No such file"), kXML);
            return;
        }
        Probe info;
        {
            std::unique_lock guard(s.lock);
            auto known = s.probes.find(file->string());
            if (known != s.probes.end()) info = known->second;
            else {
                guard.unlock();
                info = probe(*file);
                guard.lock();
                s.probes[file->string()] = info;
            }
        }
        const int width = std::atoi(attribute(request.body, "width").value_or("0").c_str());
        const int height = std::atoi(attribute(request.body, "height").value_or("0").c_str());
        const double percent = std::atof(attribute(request.body, "percent").value_or("0").c_str());
        const double seconds = std::atof(attribute(request.body, "seconds").value_or("0").c_str());
        double at = percent > 0 ? percent * info.duration : seconds;
        if (info.duration > 0) at = std::clamp(at, 0.0, std::max(0.0, info.duration - 0.5));
        // The picture fitted inside the asked size with its own shape, upright: never stretched
        // to the asked shape.
        std::string scale = width > 0 && height > 0
                                ? "-vf " + shellQuote("scale=w=" + std::to_string(width) + ":h=" +
                                                      std::to_string(height) + ":force_original_aspect_ratio=decrease") +
                                      " "
                                : std::string();
        // A time inside the last picture of a clip of few pictures a second has no picture after
        // it to give: earlier times are tried then, as a server gives some picture of the video.
        auto pictureAt = [&](double seconds) {
            char time[32];
            std::snprintf(time, sizeof time, "%.3f", seconds);
            return runCommand("ffmpeg -v error -nostdin -threads 1 -ss " + std::string(time) + " -i " +
                              shellQuote(file->string()) + " -frames:v 1 " + scale +
                              "-f image2pipe -vcodec png - 2>/dev/null </dev/null");
        };
        auto picture = pictureAt(at);
        for (double earlier : {at / 2, 0.0})
            if ((picture.status != 0 || picture.output.empty()) && at > 0) picture = pictureAt(earlier);

        char number[32];
        std::snprintf(number, sizeof number, "%f", info.duration);
        response.set_header("tb-durationseconds", number);
        response.set_header("tb-width", std::to_string(info.width));
        response.set_header("tb-height", std::to_string(info.height));
        std::map<std::string, int> counts;
        for (const auto& stream : info.streams) {
            if (stream.kind != "video" && stream.kind != "audio" && stream.kind != "subtitle") continue;
            const std::string prefix = "tb-" + stream.kind + "stream." + std::to_string(counts[stream.kind]++) + ".";
            response.set_header(prefix + "id", stream.index);
            response.set_header(prefix + "locale", stream.language);
            response.set_header(prefix + "descr", stream.title.empty() ? stream.codec : stream.title);
            response.set_header(prefix + "techdescr",
                                stream.codec + (stream.channels.empty() ? "" : " " + stream.channels + " ch"));
        }
        std::error_code sidecarError;
        if (fs::is_regular_file(fs::path(*file).replace_extension(".srt"), sidecarError)) {
            const std::string prefix = "tb-subtitlestream." + std::to_string(counts["subtitle"]++) + ".";
            response.set_header(prefix + "id", "sidecar");
            response.set_header(prefix + "locale", "");
            response.set_header(prefix + "descr", "SubRip file");
            response.set_header(prefix + "techdescr", "subrip");
        }
        for (const char* kind : {"video", "audio", "subtitle"})
            response.set_header(std::string("tb-") + kind + "streamcount", std::to_string(counts[kind]));
        if (picture.status == 0 && !picture.output.empty()) response.set_content(picture.output, "image/png");
        else response.status = 500;
        return;
    }
    response.status = 404;
    response.set_content(errorReply("Unknown request"), kXML);
}

bool PellomarServer::serveMedia(const httplib::Request& request, httplib::Response& response) {
    State& s = *state_;
    const std::string& path = request.path;
    auto local = [&](const std::string& word) { return resolveInside(options_.media, path, word); };
    auto isFile = [](const fs::path& file) {
        std::error_code error;
        return fs::is_regular_file(file, error);
    };
    auto missing = [&] {
        response.status = 404;
        response.set_content(errorReply("No such file"), kXML);
        return true;
    };
    const int segmentLength = std::max(1, options_.videoSegmentLength);

    // --- Prepared streams ---------------------------------------------------------------------------
    if (path.rfind("/video/stream/", 0) == 0) {
        const std::string rest = path.substr(std::strlen("/video/stream/"));
        const auto slash = rest.find('/');
        if (slash == std::string::npos) return missing();
        const std::string id = rest.substr(0, slash), name = rest.substr(slash + 1);
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return missing();
        std::unique_lock guard(s.lock);
        auto found = s.streams.find(id);
        if (found == s.streams.end()) return missing();
        State::Stream& stream = found->second;
        if (!stream.direct.empty()) {
            if (name != stream.direct) return missing();
            const fs::path source = stream.source;
            guard.unlock();
            serveFile(response, source, typeFor(name));
            return true;
        }
        int segment = -1;
        if (name.rfind("segment-", 0) == 0 && name.ends_with(".ts")) {
            const std::string digits = name.substr(8, name.size() - 11);
            if (!allDigits(digits)) return missing();
            segment = std::atoi(digits.c_str());
            stream.lastSegment = segment;
        }
        // A segment once it exists (ffmpeg renames each into place when it is whole); the
        // playlist once it lists a few segments ahead of the player, growing from then on (ffmpeg
        // rewrites it whole at each segment).
        const fs::path file = stream.dir / name;
        const fs::path lead = stream.dir / ("segment-" + std::to_string(kPlaylistLeadSegments - 1) + ".ts");
        s.waitFor(guard, [&] {
            if (stream.finished) return true;
            if (segment >= 0) return isFile(file);
            return name == "list.m3u8" && isFile(file) && isFile(lead);
        });
        guard.unlock();
        if (!isFile(file)) return missing();
        serveFile(response, file, typeFor(name));
        return true;
    }

    // --- Play -----------------------------------------------------------------------------------------
    std::optional<fs::path> source;
    std::string serverPath;
    if (path.rfind("/video/playcached/", 0) == 0) {
        const std::string name = path.substr(std::strlen("/video/playcached/"));
        std::lock_guard guard(s.lock);
        for (const auto& [id, job] : s.jobs)
            if (!job.removed && job.ok && job.output.filename() == name) source = job.output, serverPath = path;
        if (!source) {
            response.status = 404;
            response.set_content(errorReply("No such conversion"), kXML);
            return true;
        }
    } else if (auto file = local("/video/play")) {
        if (!isFile(*file)) return missing();
        source = *file;
        serverPath = path.substr(std::strlen("/video/play"));
    }
    if (source) {
        std::unique_lock guard(s.lock);
        if (s.stopping) {
            response.status = 503;
            return true;
        }
        const std::string id = "P" + std::to_string(++s.streamCount);
        State::Stream& stream = s.streams[id];
        stream.serverPath = serverPath;
        stream.source = *source;
        stream.dir = s.work / "streams" / id;
        std::string name = "list.m3u8";
        if (request.body.find("<PlayWithoutConversion/>") != std::string::npos) {
            stream.direct = name = source->filename().string();
            stream.finished = true;
        } else {
            std::error_code error;
            fs::create_directories(stream.dir, error);
            const std::string command =
                std::string("ffmpeg -v error -nostdin -threads 1 -y ") +
                (options_.streamPace > 0 ? "-readrate " + std::to_string(options_.streamPace) + " " : std::string()) +
                "-i " + shellQuote(source->string()) + " " +
                encodeOptions(request.body) + "-force_key_frames " +
                shellQuote("expr:gte(t,n_forced*" + std::to_string(segmentLength) + ")") +
                " -f hls -hls_time " + std::to_string(segmentLength) +
                " -hls_list_size 0 -hls_playlist_type event -hls_flags temp_file -hls_segment_filename " +
                shellQuote((stream.dir / "segment-%d.ts").string()) + " -progress pipe:1 -nostats " +
                shellQuote((stream.dir / "list.m3u8").string());
            s.workers.emplace_back([&s, &stream, command] {
                const int status = s.run(command, &stream.pid, [&](const std::string&) { s.changed.notify_all(); });
                std::lock_guard guard(s.lock);
                stream.status = status;
                stream.finished = true;
                s.changed.notify_all();
            });
            const fs::path first = stream.dir / "segment-0.ts";
            s.waitFor(guard, [&] { return stream.finished || isFile(first); });
            if (!isFile(first)) {
                response.status = 500;
                response.set_content(
                    errorReply("The video could not be prepared (ffmpeg ended with " + std::to_string(stream.status) + ")"),
                    kXML);
                return true;
            }
        }
        response.set_content("<Pellomar>\n\t<URL>" + escaped(baseURL() + "/video/stream/" + id + "/" + name) +
                                 "</URL>\n</Pellomar>\n",
                             kXML);
        return true;
    }

    if (auto file = local("/video/stop")) {
        const std::string stopped = path.substr(std::strlen("/video/stop"));
        std::lock_guard guard(s.lock);
        for (const auto& [id, stream] : s.streams)
            if (stream.serverPath == stopped && stream.pid > 0) ::kill(stream.pid, SIGKILL);
        response.set_content(successReply("Stopped"), kXML);
        return true;
    }
    if (path.rfind("/video/lastseektime/", 0) == 0) {
        const std::string rest = path.substr(std::strlen("/video/lastseektime/"));
        const std::string id = rest.substr(0, rest.find('/'));
        std::lock_guard guard(s.lock);
        auto found = s.streams.find(id);
        if (found == s.streams.end()) return missing();
        response.set_content(successReply(std::to_string(std::max(0, found->second.lastSegment) * segmentLength)),
                             kXML);
        return true;
    }

    // --- Subtitles ----------------------------------------------------------------------------------
    if (auto file = local("/video/subtitle")) {
        if (!isFile(*file)) return missing();
        const std::string id = element(request.body, "ID").value_or("");
        if (id == "sidecar") {
            const fs::path sidecar = fs::path(*file).replace_extension(".srt");
            if (!isFile(sidecar)) return missing();
            serveFile(response, sidecar, "application/x-subrip");
            return true;
        }
        const Probe info = s.probed(*file);
        const auto stream = std::find_if(info.streams.begin(), info.streams.end(),
                                         [&](const Probe::Stream& st) { return st.index == id && st.kind == "subtitle"; });
        if (!allDigits(id) || stream == info.streams.end()) return missing();
        static const char* const pictures[] = {"dvd_subtitle", "hdmv_pgs_subtitle", "dvb_subtitle", "xsub"};
        if (std::find(std::begin(pictures), std::end(pictures), stream->codec) != std::end(pictures)) {
            response.set_content("PELLOMAR_SUBTITLE_FORMAT_NOT_SUPPORTED", "text/plain");
            return true;
        }
        const auto text = runCommand("ffmpeg -v error -nostdin -threads 1 -i " + shellQuote(file->string()) +
                                     " -map 0:" + id + " -f srt - 2>/dev/null </dev/null");
        if (text.status != 0) {
            response.status = 500;
            response.set_content(errorReply("The subtitle could not be read"), kXML);
        } else {
            response.set_content(text.output, "application/x-subrip");
        }
        return true;
    }

    // --- Conversions ----------------------------------------------------------------------------------
    if (path == "/video/convertstatus/") {
        std::lock_guard guard(s.lock);
        std::string xml = "<Pellomar>\n";
        for (const auto& [id, job] : s.jobs) {
            if (job.removed) continue;
            std::error_code error;
            const auto bytes = job.ok ? fs::file_size(job.output, error) : 0;
            char percent[32];
            std::snprintf(percent, sizeof percent, "%.1f", job.shown.percent);
            xml += "\t<convertVideo>\n\t\t<filename>" + escaped(job.shown.path) + "</filename>\n\t\t<status>" +
                   escaped(job.shown.status) + "</status>\n\t\t<percentComplete>" + percent +
                   "</percentComplete>\n\t\t<elapsedSeconds>" +
                   std::to_string(job.started ? std::time(nullptr) - job.started : 0) +
                   "</elapsedSeconds>\n\t\t<TotalBytes>" + std::to_string(error ? 0 : bytes) +
                   "</TotalBytes>\n\t\t<clientIdentifier>" + escaped(job.shown.client) + "</clientIdentifier>\n";
            if (!job.shown.url.empty()) xml += "\t\t<URL>" + escaped(job.shown.url) + "</URL>\n";
            xml += "\t</convertVideo>\n";
        }
        response.set_content(xml + "</Pellomar>\n", kXML);
        return true;
    }
    if (path.rfind("/video/convertcancel", 0) == 0) {
        const std::string cancelled = path.substr(std::strlen("/video/convertcancel"));
        std::lock_guard guard(s.lock);
        for (auto& [id, job] : s.jobs)
            if (!job.removed && job.shown.path == cancelled && job.shown.status != "Finished") {
                job.removed = true;
                if (job.pid > 0) ::kill(job.pid, SIGKILL);
            }
        s.changed.notify_all();
        response.set_content(successReply("Cancelled"), kXML);
        return true;
    }
    if (path.rfind("/video/convertdelete/", 0) == 0) {
        const std::string name = fs::path(path).filename().string();
        std::lock_guard guard(s.lock);
        for (auto& [id, job] : s.jobs)
            if (!job.removed && job.ok && job.output.filename() == name) {
                job.removed = true;
                std::error_code error;
                fs::remove(job.output, error);
            }
        response.set_content(successReply("Deleted"), kXML);
        return true;
    }
    if (path.rfind("/video/converted/", 0) == 0) {
        const std::string name = path.substr(std::strlen("/video/converted/"));
        std::optional<fs::path> output;
        {
            std::lock_guard guard(s.lock);
            for (const auto& [id, job] : s.jobs)
                if (!job.removed && job.ok && job.output.filename() == name) output = job.output;
        }
        if (!output) return missing();
        serveFile(response, *output, "video/mp4");
        return true;
    }
    if (auto file = local("/video/convert")) {
        if (!isFile(*file)) return missing();
        const Probe info = s.probed(*file);
        int id;
        {
            std::lock_guard guard(s.lock);
            id = ++s.jobCount;
            State::Job& job = s.jobs[id];
            job.shown.path = path.substr(std::strlen("/video/convert"));
            job.shown.client = element(request.body, "ClientIdentifier").value_or("");
            job.shown.status = "Queued";
            job.source = *file;
            job.output = s.work / "converted" / ("C" + std::to_string(id) + "-" + file->stem().string() + ".mp4");
            job.options = encodeOptions(request.body);
            job.duration = info.duration;
            std::error_code error;
            fs::create_directories(job.output.parent_path(), error);
        }
        if (!options_.manualConversions) startConversion(id);
        response.set_content(successReply("Queued"), kXML);
        return true;
    }

    // --- Direct downloads -------------------------------------------------------------------------------
    if (auto file = local("/video/direct")) {
        if (!isFile(*file)) return missing();
        serveFile(response, *file, typeFor(file->filename().string()));
        return true;
    }
    return false;
}

} // namespace fakepellomar
