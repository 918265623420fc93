#include "support/MorwenthService.h"

#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/PushChannel.h"
#include "Platform/Foundation/URLConnection.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <list>
#include <random>
#include <stdexcept>

namespace testsupport {

namespace {

using json = nlohmann::json;

// One certificate for every service of the process: making a key costs more than a test.
const TestCertificate& certificate() {
    static const TestCertificate made("127.0.0.1", "IP:127.0.0.1");
    return made;
}

std::string randomHex(std::size_t digits) {
    static std::mutex mutex;
    static std::mt19937_64 generator(std::random_device{}());
    std::lock_guard lock(mutex);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < digits; ++i) out += hex[generator() % 16];
    return out;
}

std::string serviceDate(std::time_t seconds) {
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &utc);
    return text;
}

std::string envelope(int status, json data = nullptr, const std::string& message = "") {
    json reply = {{"status", status}, {"message", message}};
    if (!data.is_null()) reply["data"] = std::move(data);
    return reply.dump();
}

std::int64_t number(const json& value) {
    if (value.is_number()) return value.get<std::int64_t>();
    if (value.is_string()) return std::strtoll(value.get<std::string>().c_str(), nullptr, 10);
    return 0;
}

std::string text(const json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

} // namespace

struct MorwenthService::State {
    struct Registration {
        std::string status; // "WAITING_FOR_ACCEPTANCE", "REGISTERED", "DENIED"
        std::string code;
        std::string sessionID;
        std::string name;
        std::string model;
    };
    struct User {
        std::string email;
        std::string udid;
        std::int64_t revision = 0;
        std::vector<json> log;
        json settings = {{"email_notifications", true}, {"push_notifications", true},
                         {"video_upload_quality", 1}, {"photo_upload_quality", 1}};
        double used = 0, total = 1000, usedPhotos = 0, usedVideos = 0;
        json storage;
        std::map<std::string, Registration> devices; // by device identifier
        std::vector<std::string> applied;
    };
    struct Share {
        std::string email;
        std::string status; // "INVITED", "ACCEPTED"
        int permission = 3;
        std::string code;
    };
    struct Folder {
        std::string id;
        std::string name;
        std::string owner; // e-mail
        std::int64_t revision = 0;
        std::vector<json> log;
        std::vector<json> items;
        std::vector<Share> shares;
        bool deleted = false;
    };
    struct Session {
        std::string email;
        std::string deviceID;
    };
    struct Failing {
        std::string part;
        int count;
        Failure failure;
    };
    struct Answer {
        std::string part;
        std::string body;
        int status;
    };

    mutable std::mutex mutex;
    std::vector<Request> requests;
    std::map<std::string, User> users; // by e-mail
    std::map<std::string, Folder> folders;
    std::map<std::string, std::string> rootOf; // resource id → root folder id
    std::map<std::string, Session> sessions;
    std::map<std::string, std::string> pushTokens; // device id → token
    std::vector<Push> pushes;
    std::function<void(const Push&)> deliver;
    int forcedMismatches = 0;
    int outageStatus = 0;     // every request answered with this status while not 0
    double replyDelay = 0;    // seconds every reply waits
    std::vector<Failing> failures;
    std::vector<Answer> answers;
    std::optional<StorageKeys> storageKeys;
    double rateHigh = 10, rateLow = 60;
    std::list<std::pair<std::string, Stall>> stalls; // pending first; kept alive until the end
    std::atomic<bool> stopping{false};

    User& user(const std::string& email) {
        User& u = users[email];
        if (u.email.empty()) {
            u.email = email;
            u.udid = "U" + randomHex(15);
        }
        return u;
    }
    User* userForSession(const std::string& sessionID, std::string* deviceID = nullptr) {
        auto found = sessions.find(sessionID);
        if (found == sessions.end()) return nullptr;
        auto u = users.find(found->second.email);
        if (u == users.end()) return nullptr;
        auto device = u->second.devices.find(found->second.deviceID);
        if (device == u->second.devices.end() || device->second.status != "REGISTERED") return nullptr;
        if (deviceID) *deviceID = found->second.deviceID;
        return &u->second;
    }
    void registerNow(User& u, const std::string& deviceID) {
        Registration& r = u.devices[deviceID];
        r.status = "REGISTERED";
        if (r.sessionID.empty()) {
            r.sessionID = "S" + randomHex(23);
            sessions[r.sessionID] = {u.email, deviceID};
        }
    }
    void push(const std::string& email, const std::string& type, const std::string& code, const std::string& message,
              const std::string& exceptDevice = "") {
        auto u = users.find(email);
        if (u == users.end()) return;
        for (const auto& [deviceID, registration] : u->second.devices) {
            if (deviceID == exceptDevice || registration.status != "REGISTERED") continue;
            json payload = {{"source", "morwenth"}, {"type", type}, {"code", code}, {"message", message}};
            Push sent{deviceID, pushTokens.count(deviceID) ? pushTokens[deviceID] : "", payload.dump()};
            pushes.push_back(sent);
            if (deliver) deliver(sent);
        }
    }
    void invite(Folder& folder, const std::string& email) {
        Share share{email, "INVITED", 3, "C" + randomHex(11)};
        folder.shares.push_back(share);
        user(share.email);
        push(share.email, "new_share", share.code, folder.owner + " shared \"" + folder.name + "\" with you");
    }
    void askToJoin(User& u, const std::string& deviceID, const std::string& name, const std::string& model) {
        Registration& r = u.devices[deviceID];
        r.name = name;
        r.model = model;
        if (r.status != "REGISTERED") {
            r.status = "WAITING_FOR_ACCEPTANCE";
            r.code = "R" + randomHex(11);
            push(u.email, "new_registration", r.code, "\"" + r.name + "\" asks to join your account");
        }
    }
    json& storage(User& u) {
        if (u.storage.is_null()) {
            u.storage = {{"bucket", storageKeys ? storageKeys->bucket : "morwenth-test"},
                         {"access_key", storageKeys ? storageKeys->accessKey : "AK" + randomHex(18)},
                         {"secret_key", storageKeys ? storageKeys->secretKey : randomHex(40)},
                         {"session_token", storageKeys ? storageKeys->sessionToken : "ST" + randomHex(30)},
                         {"user_container", u.udid},
                         {"session_token_download", "DT" + randomHex(30)},
                         {"session_expiry", serviceDate(std::time(nullptr) + 3600)}};
        }
        return u.storage;
    }
    json quotaKeys(const User& u) const {
        return {{"used_quota", u.used}, {"total_quota", u.total}, {"used_quota_photos", u.usedPhotos},
                {"used_quota_videos", u.usedVideos}};
    }
    // Folders the user owns or has joined.
    std::vector<const Folder*> foldersOf(const User& u) const {
        std::vector<const Folder*> list;
        for (const auto& [id, f] : folders) {
            if (f.deleted) continue;
            bool member = f.owner == u.email;
            for (const Share& s : f.shares) member = member || (s.email == u.email && s.status == "ACCEPTED");
            if (member) list.push_back(&f);
        }
        return list;
    }
    json folderRevisions(const User& u, bool withName) const {
        json list = json::array();
        for (const Folder* f : foldersOf(u)) {
            json entry = {{"id", f->id}, {"revision", f->revision}};
            if (withName) entry["name"] = f->name;
            list.push_back(entry);
        }
        return list;
    }
    json userState(User& u) {
        json state = {{"user_revision", u.revision}, {"folder_revisions", folderRevisions(u, true)},
                      {"quota", quotaKeys(u)}};
        state["storage_session_expiry_date"] = storage(u)["session_expiry"];
        return state;
    }
    json sharesOf(const User& u) const {
        json list = json::array();
        for (const auto& [id, f] : folders) {
            if (f.deleted) continue;
            for (const Share& s : f.shares) {
                if (f.owner == u.email)
                    list.push_back({{"email", s.email}, {"status", s.status}, {"permission", s.permission},
                                    {"resource_id", f.id}});
                else if (s.email == u.email && s.status == "ACCEPTED")
                    list.push_back({{"email", f.owner}, {"status", "JOINED"}, {"permission", s.permission},
                                    {"resource_id", f.id}});
            }
        }
        return list;
    }
    // The owner and every member who accepted.
    std::vector<User*> membersOf(const Folder& f) {
        std::vector<User*> list{&user(f.owner)};
        for (const Share& s : f.shares)
            if (s.status == "ACCEPTED") list.push_back(&user(s.email));
        return list;
    }
    void userLog(User& u, const std::string& command, const json& param, const std::string& resourceID) {
        json entry = {{"command", command}, {"resource_id", resourceID}, {"revision", ++u.revision}};
        if (!param.is_null()) entry["param"] = param;
        u.log.push_back(entry);
    }
    // The owner's change of a member's rights; an accepted member's devices hear of it.
    void setSharePermission(Folder& f, const std::string& resourceID, const std::string& email,
                            const json& permission) {
        for (Share& s : f.shares) {
            if (s.email != email) continue;
            s.permission = static_cast<int>(number(permission));
            if (s.status == "ACCEPTED") userLog(user(s.email), "sharepermission", permission, resourceID);
        }
    }
    // A member leaves, or is removed; an accepted member's devices hear of it.
    void removeShare(Folder& f, const std::string& resourceID, const std::string& email) {
        for (auto s = f.shares.begin(); s != f.shares.end(); ++s) {
            if (s->email != email) continue;
            if (s->status == "ACCEPTED") userLog(user(email), "sharerevoke", nullptr, resourceID);
            f.shares.erase(s);
            return;
        }
    }
    void folderLog(Folder& f, const std::string& command, const json& param, const json& values,
                   const std::string& resourceID, const std::string& poster) {
        json entry = {{"command", command}, {"resource_id", resourceID}, {"user_udid", poster},
                      {"revision", ++f.revision}};
        if (!param.is_null()) entry["param"] = param;
        if (!values.is_null()) entry["values"] = values;
        f.log.push_back(entry);
    }
    json* item(Folder& f, const std::string& resourceID) {
        for (json& i : f.items)
            if (i["udid"] == resourceID) return &i;
        return nullptr;
    }
    Folder* rootFolder(const std::string& resourceID) {
        auto root = rootOf.find(resourceID);
        if (root == rootOf.end()) return nullptr;
        auto f = folders.find(root->second);
        return f == folders.end() ? nullptr : &f->second;
    }

    void apply(User& u, const std::string& deviceID, const json& entry);
    std::string transaction(User& u, const std::string& deviceID, const std::string& body);
};

void MorwenthService::State::apply(User& u, const std::string& deviceID, const json& entry) {
    const std::string command = text(entry.value("command", json()));
    const std::string resourceID = text(entry.value("resourceID", json()));
    const json params = entry.value("params", json::array());
    const json first = params.is_array() && !params.empty() ? params[0] : json();
    u.applied.push_back(entry.dump());

    if (command == "foldercreate") {
        Folder& f = folders[resourceID];
        f = Folder{};
        f.id = resourceID;
        // Its creation is the folder's first revision, as the device that made it records it: an
        // entry the folder's log gets later is after the creator's revision, so a post that repeats
        // one (its answer lost) is refused and the creator pulls the entry.
        f.revision = 1;
        f.name = text(first);
        f.owner = u.email;
        rootOf[resourceID] = resourceID;
        userLog(u, command, first, resourceID);
    } else if (command == "folderrename" || command == "folderdelete") {
        auto found = folders.find(resourceID);
        if (found == folders.end() || found->second.owner != u.email) return;
        Folder& f = found->second;
        if (command == "folderrename") f.name = text(first);
        for (User* member : membersOf(f)) userLog(*member, command, first, resourceID);
        folderLog(f, command, first, nullptr, resourceID, u.udid);
        if (command == "folderdelete") f.deleted = true;
    } else if (command == "add") {
        Folder* f = rootFolder(text(entry.value("parentResourceID", json())));
        if (!f) return;
        const json metadata = params.is_array() && params.size() > 1 ? params[1] : json();
        f->items.push_back({{"filename", first}, {"is_directory", false}, {"udid", resourceID},
                            {"owner_udid", u.udid}, {"downloaded", false},
                            {"file_creation_date", metadata.is_object() ? metadata.value("file_creation_date", json())
                                                                        : json()}});
        rootOf[resourceID] = f->id;
        folderLog(*f, command, first, metadata, resourceID, u.udid);
        User& owner = user(f->owner);
        owner.used += 1;
        (metadata.is_object() && number(metadata.value("type", json())) == 1 ? owner.usedVideos : owner.usedPhotos) += 1;
    } else if (command == "rename" || command == "delete" || command == "fileuploaded" || command == "thumbuploaded" ||
               command == "previewuploaded") {
        Folder* f = rootFolder(resourceID);
        json* i = f ? item(*f, resourceID) : nullptr;
        if (!i) return;
        if (command == "rename") (*i)["filename"] = first;
        if (command == "fileuploaded") (*i)["url"] = first;
        if (command == "thumbuploaded") (*i)["thumb_url"] = first;
        if (command == "previewuploaded") (*i)["preview_url"] = first;
        folderLog(*f, command, first, nullptr, resourceID, u.udid);
        if (command == "delete")
            f->items.erase(std::remove_if(f->items.begin(), f->items.end(),
                                          [&](const json& x) { return x["udid"] == resourceID; }),
                           f->items.end());
    } else if (command == "shareinvite") {
        auto found = folders.find(resourceID);
        if (found == folders.end() || found->second.owner != u.email) return;
        invite(found->second, text(first));
    } else if (command == "sharerevoke") {
        auto found = folders.find(resourceID);
        if (found == folders.end()) return;
        Folder& f = found->second;
        // Without an e-mail the poster leaves someone else's folder.
        const std::string leaving = first.is_null() ? u.email : text(first);
        if (!first.is_null() && f.owner != u.email) return;
        removeShare(f, resourceID, leaving);
    } else if (command == "sharepermission") {
        auto found = folders.find(resourceID);
        if (found == folders.end() || found->second.owner != u.email) return;
        setSharePermission(found->second, resourceID, text(first),
                           params.is_array() && params.size() > 1 ? params[1] : json());
    } else if (command == "registerpushtoken") {
        pushTokens[deviceID] = text(first);
    } else if (command == "emailnotifications") {
        u.settings["email_notifications"] = first;
    } else if (command == "pushnotifications") {
        u.settings["push_notifications"] = first;
    } else if (command == "videouploadquality") {
        u.settings["video_upload_quality"] = first;
    } else if (command == "photouploadquality") {
        u.settings["photo_upload_quality"] = first;
    }
}

std::string MorwenthService::State::transaction(User& u, const std::string& deviceID, const std::string& body) {
    const json posted = json::parse(body, nullptr, false);
    if (posted.is_discarded() || !posted.is_object() || !posted.value("transactions", json()).is_array())
        return envelope(0, nullptr, "Bad request");
    bool mismatch = false;
    if (forcedMismatches > 0) {
        --forcedMismatches;
        mismatch = true;
    }
    if (number(posted.value("user_revision", json())) < u.revision) mismatch = true;
    if (const json revisions = posted.value("revisions", json()); revisions.is_array())
        for (const json& r : revisions) {
            if (!r.is_object()) continue;
            auto f = folders.find(text(r.value("id", json())));
            if (f != folders.end() && number(r.value("revision", json())) < f->second.revision) mismatch = true;
        }
    json data = quotaKeys(u);
    if (!mismatch)
        for (const json& entry : posted["transactions"])
            if (entry.is_object()) apply(u, deviceID, entry);
    data.update(quotaKeys(u));
    data["transaction_status"] = mismatch ? "REVISION_MISMATCH" : "OK";
    data["user_revision"] = u.revision;
    data["folder_revisions"] = folderRevisions(u, false);
    return envelope(1, data);
}

MorwenthService::MorwenthService(Options options) : options_(options), state_(std::make_unique<State>()) {
    if (options_.tls) {
        const TestCertificate& made = certificate();
        certificate_ = made.cert;
        server_ = std::make_unique<httplib::SSLServer>(made.cert.c_str(), made.key.c_str());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // One request per connection, so stop() never waits for a kept-alive connection.
    server_->set_keep_alive_max_count(1);
    server_->set_read_timeout(60);
    server_->set_write_timeout(60);
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, request.body, response);
    });
    // Read as a stream: the client's posts say they are form data, which the library would
    // refuse over 8 KiB when it reads the body itself.
    server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        std::string body;
        reader([&](const char* data, std::size_t length) {
            body.append(data, length);
            return true;
        });
        serve(request, body, response);
    });
    port_ = options_.port ? (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1)
                          : server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the sync service could not bind to 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
    if (options_.configureProcess) {
        fnd::environment::set("TAMBLOR_INFO_MorwenthBaseURL", baseURL());
        if (options_.tls) fnd::URLConnection::trustOnlyCertificatesForTesting(certificate_);
    }
}

MorwenthService::~MorwenthService() {
    stop();
    if (options_.configureProcess) {
        fnd::environment::unset("TAMBLOR_INFO_MorwenthBaseURL");
        if (options_.tls) fnd::URLConnection::trustOnlyCertificatesForTesting("");
    }
}

void MorwenthService::stop() {
    state_->stopping = true;
    {
        std::lock_guard lock(state_->mutex);
        for (auto& [part, stall] : state_->stalls) {
            stall.arrived.open();
            stall.release.open();
        }
    }
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string MorwenthService::baseURL() const {
    return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// --- Serving -----------------------------------------------------------------------------------------

void MorwenthService::serve(const httplib::Request& request, const std::string& body, httplib::Response& response) {
    State& s = *state_;
    Stall* stall = nullptr;
    std::optional<Failure> failure;
    int outage = 0;
    double delay = 0;
    {
        std::lock_guard lock(s.mutex);
        s.requests.push_back({request.method, request.target, body});
        outage = s.outageStatus;
        delay = s.replyDelay;
        for (auto& [part, pending] : s.stalls)
            if (!part.empty() && request.target.find(part) != std::string::npos) {
                part.clear(); // used
                stall = &pending;
                break;
            }
    }
    if (stall) {
        stall->arrived.open();
        stall->release.wait();
    }
    // A person's hook at the prompt: a slow service, or one that answers nothing but errors.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    if (outage != 0) {
        response.status = outage;
        response.set_content("<html><body><h1>Service unavailable</h1></body></html>", "text/html");
        return;
    }
    std::unique_lock lock(s.mutex);
    for (auto a = s.answers.begin(); a != s.answers.end(); ++a)
        if (request.target.find(a->part) != std::string::npos) {
            response.status = a->status;
            response.set_content(a->body, "application/json");
            s.answers.erase(a);
            return;
        }
    for (auto f = s.failures.begin(); f != s.failures.end(); ++f)
        if (request.target.find(f->part) != std::string::npos) {
            failure = f->failure;
            if (--f->count <= 0) s.failures.erase(f);
            break;
        }
    auto htmlError = [&] {
        response.status = 500;
        response.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
    };
    if (failure == Failure::HTMLPage) return htmlError();
    if (failure == Failure::EmptyBody) return;
    if (failure == Failure::Drop) {
        // Promises a body and closes before sending it: the client's transfer fails.
        response.set_content_provider(64, "application/json",
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }

    // The target's path segments, each decoded; the query apart.
    const std::string& target = request.target;
    const auto question = target.find('?');
    const std::string path = target.substr(0, question);
    const std::string query = question == std::string::npos ? "" : target.substr(question + 1);
    std::vector<std::string> p;
    for (std::size_t start = 1; start <= path.size();) {
        auto slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        p.push_back(httplib::detail::decode_url(path.substr(start, slash - start), false));
        start = slash + 1;
    }
    auto reply = [&](const std::string& body) { response.set_content(body, "application/json"); };
    auto notFound = [&] {
        response.status = 404;
        response.set_content("<html><body>Not Found</body></html>", "text/html");
    };
    const bool get = request.method == "GET";
    const std::size_t n = p.size();

    if (get && n == 4 && p[0] == "user" && p[1] == "registration_status") {
        auto found = s.users.find(p[2]);
        const State::Registration* r = nullptr;
        if (found != s.users.end()) {
            auto device = found->second.devices.find(p[3]);
            if (device != found->second.devices.end()) r = &device->second;
        }
        if (!r) return reply(envelope(1, {{"registration_status", "NOT_REGISTERED"}}));
        if (r->status != "REGISTERED")
            return reply(envelope(1, {{"registration_status", r->status}, {"message", nullptr}}));
        State::User& u = found->second;
        return reply(envelope(1, {{"registration_status", "REGISTERED"},
                                  {"user_session_id", r->sessionID},
                                  {"user_udid", u.udid},
                                  {"changes_check_rate_high", s.rateHigh},
                                  {"changes_check_rate_low", s.rateLow},
                                  {"message", nullptr},
                                  {"relaymark_event", nullptr},
                                  {"user_settings", u.settings},
                                  {"storage_settings", s.storage(u)},
                                  {"user_state", s.userState(u)},
                                  {"folder_shares", s.sharesOf(u)}}));
    }
    if (get && n == 6 && p[0] == "user" && p[1] == "register") {
        s.askToJoin(s.user(p[2]), p[3], p[4], p[5]);
        return reply(envelope(1, {{"message", "Check your e-mail to confirm this device"}}));
    }
    if (get && n == 3 && (p[0] == "user" || p[0] == "share") && p[1] == "confirm" && p[2].ends_with(".json")) {
        const std::string code = p[2].substr(0, p[2].size() - 5);
        if (p[0] == "user") {
            for (auto& [email, u] : s.users)
                for (auto& [deviceID, r] : u.devices)
                    if (!code.empty() && r.code == code && r.status == "WAITING_FOR_ACCEPTANCE") {
                        s.registerNow(u, deviceID);
                        return reply(envelope(1, nullptr, "Device confirmed"));
                    }
        } else {
            for (auto& [id, f] : s.folders)
                for (State::Share& share : f.shares)
                    if (!code.empty() && share.code == code && share.status == "INVITED") {
                        share.status = "ACCEPTED";
                        s.userLog(s.user(share.email), "sharejoined", f.name, f.id);
                        return reply(envelope(1, nullptr, "Share accepted"));
                    }
        }
        return reply(envelope(0, nullptr, "Invalid code"));
    }
    if (n < 3 || p[0] != "user") return notFound();
    std::string deviceID;
    State::User* u = s.userForSession(p[1], &deviceID);
    if (!u) return reply(envelope(0, nullptr, "Invalid session"));
    const std::vector<std::string> rest(p.begin() + 2, p.end());
    const std::size_t r = rest.size();

    if (!get) {
        if (request.method != "POST" || r != 1) return notFound();
        if (rest[0] == "transaction") {
            std::string answer = s.transaction(*u, deviceID, body);
            if (failure == Failure::AfterCommit) return htmlError();
            return reply(answer);
        }
        if (rest[0] == "settings") {
            const json posted = json::parse(body, nullptr, false);
            if (posted.is_discarded() || !posted.is_object()) return reply(envelope(0, nullptr, "Bad request"));
            for (const char* key : {"email_notifications", "push_notifications", "video_upload_quality",
                                    "photo_upload_quality"})
                if (posted.contains(key)) u->settings[key] = posted[key];
            return reply(envelope(1, u->settings));
        }
        return notFound();
    }
    if (r == 2 && rest[0] == "session" && rest[1] == "storage") return reply(envelope(1, s.storage(*u)));
    if (r == 1 && rest[0] == "folders") {
        json list = json::array();
        for (const State::Folder* f : s.foldersOf(*u)) {
            const bool owner = f->owner == u->email;
            int permission = 15;
            for (const State::Share& share : f->shares)
                if (share.email == u->email) permission = share.permission;
            list.push_back({{"revision", f->revision}, {"name", f->name}, {"id", f->id}, {"is_owner", owner},
                            {"permission", permission}, {"owner_name", f->owner},
                            {"owner_udid", s.user(f->owner).udid}});
        }
        return reply(envelope(1, list));
    }
    if (r == 1 && rest[0] == "state") return reply(envelope(1, s.userState(*u)));
    if (r == 1 && rest[0] == "shares") return reply(envelope(1, s.sharesOf(*u)));
    if (r == 1 && rest[0] == "devices") {
        json list = json::array();
        for (const auto& [id, registration] : u->devices)
            if (registration.status == "REGISTERED") list.push_back({{"name", registration.name}, {"udid", id}});
        return reply(envelope(1, list));
    }
    if (r == 3 && rest[0] == "device" && rest[1] == "unregister") {
        auto device = u->devices.find(rest[2]);
        if (device == u->devices.end()) return reply(envelope(0, nullptr, "Unknown device"));
        s.sessions.erase(device->second.sessionID);
        u->devices.erase(device);
        return reply(envelope(1));
    }
    if (r == 2 && rest[0] == "logs") {
        const std::int64_t from = std::strtoll(rest[1].c_str(), nullptr, 10);
        json list = json::array();
        for (const json& entry : u->log)
            if (entry["revision"].get<std::int64_t>() > from) list.push_back(entry);
        return reply(envelope(1, list));
    }
    if (r >= 2 && rest[0] == "folder") {
        auto found = s.folders.find(rest[1]);
        bool visible = false;
        if (found != s.folders.end())
            for (const State::Folder* f : s.foldersOf(*u)) visible = visible || f == &found->second;
        if (!visible) return reply(envelope(0, nullptr, "Unknown folder"));
        State::Folder& f = found->second;
        if (r == 2) {
            json data = {{"owner_name", f.owner}, {"name", f.name}, {"owner_udid", s.user(f.owner).udid},
                         {"owner", f.owner == u->email ? 1 : 0}, {"permission", 15}, {"revision", f.revision}};
            for (const State::Share& share : f.shares)
                if (share.email == u->email) data["permission"] = share.permission;
            if (query == "contents=1") data["contents"] = f.items;
            return reply(envelope(1, data));
        }
        if (r == 3 && rest[2] == "contents") return reply(envelope(1, f.items));
        if (r == 4 && rest[2] == "logs") {
            const std::int64_t from = std::strtoll(rest[3].c_str(), nullptr, 10);
            json list = json::array();
            for (const json& entry : f.log)
                if (entry["revision"].get<std::int64_t>() > from) list.push_back(entry);
            return reply(envelope(1, list));
        }
    }
    return notFound();
}

// --- Hooks and state -----------------------------------------------------------------------------------

std::vector<MorwenthService::Request> MorwenthService::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

void MorwenthService::clearRequests() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

std::string MorwenthService::registerDevice(const std::string& email, const std::string& deviceID,
                                            const std::string& deviceName) {
    std::lock_guard lock(state_->mutex);
    State::User& u = state_->user(email);
    u.devices[deviceID].name = deviceName;
    state_->registerNow(u, deviceID);
    return u.devices[deviceID].sessionID;
}

bool MorwenthService::confirmRegistration(const std::string& email, const std::string& deviceID) {
    std::lock_guard lock(state_->mutex);
    auto u = state_->users.find(email);
    if (u == state_->users.end()) return false;
    auto r = u->second.devices.find(deviceID);
    if (r == u->second.devices.end() || r->second.status != "WAITING_FOR_ACCEPTANCE") return false;
    state_->registerNow(u->second, deviceID);
    return true;
}

bool MorwenthService::denyRegistration(const std::string& email, const std::string& deviceID) {
    std::lock_guard lock(state_->mutex);
    auto u = state_->users.find(email);
    if (u == state_->users.end()) return false;
    auto r = u->second.devices.find(deviceID);
    if (r == u->second.devices.end() || r->second.status != "WAITING_FOR_ACCEPTANCE") return false;
    r->second.status = "DENIED";
    return true;
}

std::string MorwenthService::registrationCode(const std::string& email, const std::string& deviceID) const {
    std::lock_guard lock(state_->mutex);
    auto u = state_->users.find(email);
    if (u == state_->users.end()) return "";
    auto r = u->second.devices.find(deviceID);
    return r == u->second.devices.end() ? "" : r->second.code;
}

std::string MorwenthService::shareCode(const std::string& email, const std::string& folderID) const {
    std::lock_guard lock(state_->mutex);
    auto f = state_->folders.find(folderID);
    if (f == state_->folders.end()) return "";
    for (const State::Share& share : f->second.shares)
        if (share.email == email) return share.code;
    return "";
}

bool MorwenthService::acceptShare(const std::string& email, const std::string& folderID) {
    std::lock_guard lock(state_->mutex);
    auto f = state_->folders.find(folderID);
    if (f == state_->folders.end()) return false;
    for (State::Share& share : f->second.shares)
        if (share.email == email && share.status == "INVITED") {
            share.status = "ACCEPTED";
            state_->userLog(state_->user(email), "sharejoined", f->second.name, folderID);
            return true;
        }
    return false;
}

std::string MorwenthService::userUDID(const std::string& email) const {
    std::lock_guard lock(state_->mutex);
    auto u = state_->users.find(email);
    return u == state_->users.end() ? "" : u->second.udid;
}

std::int64_t MorwenthService::userRevision(const std::string& email) const {
    std::lock_guard lock(state_->mutex);
    auto u = state_->users.find(email);
    return u == state_->users.end() ? 0 : u->second.revision;
}

std::int64_t MorwenthService::folderRevision(const std::string& folderID) const {
    std::lock_guard lock(state_->mutex);
    auto f = state_->folders.find(folderID);
    return f == state_->folders.end() ? 0 : f->second.revision;
}

std::vector<std::string> MorwenthService::appliedEntries(const std::string& email) const {
    std::lock_guard lock(state_->mutex);
    auto u = state_->users.find(email);
    return u == state_->users.end() ? std::vector<std::string>() : u->second.applied;
}

void MorwenthService::addFolder(const std::string& email, const std::string& folderID, const std::string& name) {
    std::lock_guard lock(state_->mutex);
    State::User& u = state_->user(email);
    State::Folder& f = state_->folders[folderID];
    f = State::Folder{};
    f.id = folderID;
    f.name = name;
    f.owner = email;
    state_->rootOf[folderID] = folderID;
    state_->userLog(u, "foldercreate", name, folderID);
}

void MorwenthService::addShare(const std::string& folderID, const std::string& email, bool accepted, int permission) {
    std::lock_guard lock(state_->mutex);
    auto f = state_->folders.find(folderID);
    if (f == state_->folders.end()) return;
    f->second.shares.push_back({email, accepted ? "ACCEPTED" : "INVITED", permission, "C" + randomHex(11)});
    state_->user(email);
}

void MorwenthService::changeSharePermission(const std::string& folderID, const std::string& email,
                                            int permission) {
    std::lock_guard lock(state_->mutex);
    auto f = state_->folders.find(folderID);
    // As the owner's device sends it: the permission as decimal text.
    if (f != state_->folders.end())
        state_->setSharePermission(f->second, folderID, email, std::to_string(permission));
}

void MorwenthService::removeShare(const std::string& folderID, const std::string& email) {
    std::lock_guard lock(state_->mutex);
    auto f = state_->folders.find(folderID);
    if (f != state_->folders.end()) state_->removeShare(f->second, folderID, email);
}

void MorwenthService::setQuota(const std::string& email, double used, double total, double usedPhotos,
                               double usedVideos) {
    std::lock_guard lock(state_->mutex);
    State::User& u = state_->user(email);
    u.used = used;
    u.total = total;
    u.usedPhotos = usedPhotos;
    u.usedVideos = usedVideos;
}

void MorwenthService::setChangesCheckRates(double high, double low) {
    std::lock_guard lock(state_->mutex);
    state_->rateHigh = high;
    state_->rateLow = low;
}

std::vector<MorwenthService::Push> MorwenthService::pushes() const {
    std::lock_guard lock(state_->mutex);
    return state_->pushes;
}

void MorwenthService::setPushDelivery(std::function<void(const Push&)> deliver) {
    std::lock_guard lock(state_->mutex);
    state_->deliver = std::move(deliver);
}

void MorwenthService::inviteToShare(const std::string& folderID, const std::string& email) {
    std::lock_guard lock(state_->mutex);
    auto f = state_->folders.find(folderID);
    if (f != state_->folders.end()) state_->invite(f->second, email);
}

void MorwenthService::requestRegistration(const std::string& email, const std::string& deviceID,
                                          const std::string& deviceName) {
    std::lock_guard lock(state_->mutex);
    state_->askToJoin(state_->user(email), deviceID, deviceName, "Tablet");
}

std::string MorwenthService::registrationStatus(const std::string& email, const std::string& deviceID) const {
    std::lock_guard lock(state_->mutex);
    auto u = state_->users.find(email);
    if (u == state_->users.end()) return "";
    auto r = u->second.devices.find(deviceID);
    return r == u->second.devices.end() ? "" : r->second.status;
}

std::string MorwenthService::pushToken(const std::string& deviceID) const {
    std::lock_guard lock(state_->mutex);
    auto t = state_->pushTokens.find(deviceID);
    return t == state_->pushTokens.end() ? "" : t->second;
}

bool MorwenthService::deliverThroughSpool(const Push& push) {
    // The device registered the Base64 text of its token's hex digits.
    const auto hex = fnd::fromBase64(push.token);
    return hex && fnd::PushChannel::deliver(*hex, push.payload);
}

void MorwenthService::forceMismatches(int count) {
    std::lock_guard lock(state_->mutex);
    state_->forcedMismatches = count;
}

void MorwenthService::expireStorageSession(const std::string& email) {
    std::lock_guard lock(state_->mutex);
    auto u = state_->users.find(email);
    if (u != state_->users.end()) u->second.storage = nullptr;
}

void MorwenthService::setStorageKeys(StorageKeys keys) {
    std::lock_guard lock(state_->mutex);
    state_->storageKeys = std::move(keys);
    for (auto& [email, u] : state_->users) u.storage = nullptr;
}

void MorwenthService::setOutage(int httpStatus) {
    std::lock_guard lock(state_->mutex);
    state_->outageStatus = httpStatus;
}

void MorwenthService::setReplyDelay(double seconds) {
    std::lock_guard lock(state_->mutex);
    state_->replyDelay = seconds;
}

void MorwenthService::failRequests(const std::string& targetPart, int count, Failure failure) {
    std::lock_guard lock(state_->mutex);
    if (count > 0) state_->failures.push_back({targetPart, count, failure});
}

void MorwenthService::answerNext(const std::string& targetPart, std::string body, int httpStatus) {
    std::lock_guard lock(state_->mutex);
    state_->answers.push_back({targetPart, std::move(body), httpStatus});
}

MorwenthService::Stall& MorwenthService::stallNext(const std::string& targetPart) {
    std::lock_guard lock(state_->mutex);
    auto& stall = state_->stalls
                      .emplace_back(std::piecewise_construct, std::forward_as_tuple(targetPart), std::forward_as_tuple())
                      .second;
    if (state_->stopping) {
        stall.arrived.open();
        stall.release.open();
    }
    return stall;
}

} // namespace testsupport
