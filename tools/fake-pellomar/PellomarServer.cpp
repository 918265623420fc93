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

#include <sys/stat.h>
#include <sys/wait.h>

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

// What ffprobe says about a file: its length, picture size and streams by kind.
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
                                "width,height,channels:stream_tags=language,title -of compact " +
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
            }
            result.streams.push_back(std::move(s));
        }
    }
    return result;
}

} // namespace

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
    std::map<std::string, Probe> probes; // by path: ffprobe runs once per file

    // The misbehaviour for this target, used up by one.
    std::optional<Misbehaviour> take(const std::string& target) {
        std::lock_guard guard(lock);
        for (auto it = switches.begin(); it != switches.end(); ++it)
            if (target.find(it->part) != std::string::npos) {
                const Misbehaviour how = it->how;
                if (--it->count <= 0) switches.erase(it);
                return how;
            }
        return std::nullopt;
    }
};

PellomarServer::PellomarServer(Options options)
    : options_(std::move(options)), state_(std::make_unique<State>()), server_(std::make_unique<httplib::Server>()) {
    state_->authorised = !options_.pin;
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
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running())
        std::this_thread::yield();
    startFinding();
}

PellomarServer::~PellomarServer() { stop(); }

void PellomarServer::stop() {
    stopFinding();
    state_->released.open();
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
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

void PellomarServer::release() { state_->released.open(); }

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
            static const std::map<std::string, Misbehaviour> kinds = {
                {"truncated", Misbehaviour::Truncated}, {"huge", Misbehaviour::Huge}, {"wrongtype", Misbehaviour::WrongType},
                {"error", Misbehaviour::Error},         {"hold", Misbehaviour::Hold}, {"cut", Misbehaviour::Cut}};
            auto how = kinds.find(request.get_param_value("how"));
            const int count = request.has_param("count") ? std::atoi(request.get_param_value("count").c_str()) : 1;
            if (how == kinds.end()) answer = "how: truncated huge wrongtype error hold cut\n";
            else misbehave(request.get_param_value("path"), how->second, count);
        } else if (route == "/fake/release") release();
        else if (route == "/fake/lookup") setLookupAnswer(request.get_param_value("answer").empty()
                                                              ? std::nullopt
                                                              : std::optional(request.get_param_value("answer")));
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
    if (auto how = s.take(target)) {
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
        }
    }

    // --- Announce -----------------------------------------------------------------------------------
    if (request.path == "/video/announce/") {
        std::lock_guard guard(s.lock);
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
            reply = "<Pellomar>\n\t<SessionID>" + s.session + "</SessionID>\n\t<LookupName>" +
                    escaped(options_.lookupName) + "</LookupName>\n";
            if (s.version) reply += "\t<ServerVersion>" + escaped(*s.version) + "</ServerVersion>\n";
            reply += "\t<VideoSegmentLength>" + std::to_string(options_.videoSegmentLength) +
                     "</VideoSegmentLength>\n</Pellomar>\n";
        }
        response.set_content(reply, kXML);
        return;
    }

    // --- Session check --------------------------------------------------------------------------------
    {
        std::lock_guard guard(s.lock);
        if (s.session.empty() || s.lapsed || request.get_param_value("SessionID") != s.session) {
            response.set_content(errorReply("Session is not authorized"), kXML);
            return;
        }
    }

    // The server path after the route's word, resolved inside the media folder: "." and ".." are
    // refused, so no request reaches outside it.
    auto local = [&](const std::string& word) -> std::optional<fs::path> {
        if (request.path.rfind(word, 0) != 0) return std::nullopt;
        fs::path path = options_.media;
        std::istringstream parts(request.path.substr(word.size()));
        std::string part;
        while (std::getline(parts, part, '/')) {
            if (part == "." || part == "..") return std::nullopt;
            if (!part.empty()) path /= part;
        }
        return path;
    };

    if (auto folder = local("/video/files")) {
        std::error_code error;
        if (!fs::is_directory(*folder, error)) {
            response.status = 404;
            response.set_content(errorReply("No such folder"), kXML);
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
        std::string scale = width > 0 && height > 0
                                ? "-vf scale=" + std::to_string(width) + ":" + std::to_string(height) + " "
                                : std::string();
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", at);
        const auto picture = runCommand("ffmpeg -v error -nostdin -threads 1 -ss " + std::string(time) + " -i " +
                                        shellQuote(file->string()) + " -frames:v 1 " + scale +
                                        "-f image2pipe -vcodec png - 2>/dev/null </dev/null");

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
        for (const char* kind : {"video", "audio", "subtitle"})
            response.set_header(std::string("tb-") + kind + "streamcount", std::to_string(counts[kind]));
        if (picture.status == 0 && !picture.output.empty()) response.set_content(picture.output, "image/png");
        else response.status = 500;
        return;
    }
    response.status = 404;
    response.set_content(errorReply("Unknown request"), kXML);
}

} // namespace fakepellomar
