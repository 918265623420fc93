// The transaction log half of TBSync: recording commands, writing log files, sending them.
#include "Classes/TBSync/TBSync.h"

#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cstdio>
#include <tuple>

namespace {

constexpr const char* kLog = "TBSync";

// The order of a log file's name "<seconds>.<micro>_<counter>.log", read as numbers: names sort
// by text wrongly once the seconds gain a digit or the counter does, and directories list in no
// order at all. Names that do not parse sort after every one that does, by text.
struct LogOrder {
    bool parsed = false;
    std::int64_t seconds = 0;
    std::int64_t micros = 0;
    std::int64_t counter = 0;

    static LogOrder of(std::string_view name) {
        LogOrder order;
        if (!name.ends_with(".log")) return order;
        name.remove_suffix(4);
        const auto underscore = name.rfind('_');
        if (underscore == std::string_view::npos) return order;
        const std::string_view time = name.substr(0, underscore);
        const std::string_view counter = name.substr(underscore + 1);
        const auto dot = time.find('.');
        const std::string_view whole = time.substr(0, dot);
        std::string fraction(dot == std::string_view::npos ? std::string_view() : time.substr(dot + 1));
        if (fraction.size() > 6) fraction.resize(6);
        while (fraction.size() < 6) fraction += '0';
        auto number = [](std::string_view text, std::int64_t& out) {
            if (text.empty()) return false;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
            return error == std::errc() && end == text.data() + text.size();
        };
        order.parsed = number(whole, order.seconds) && number(fraction, order.micros) && number(counter, order.counter);
        return order;
    }
    auto key() const { return std::make_tuple(!parsed, seconds, micros, counter); }
};

std::string fileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The entries of one log file; none when it cannot be read or holds no list.
std::optional<fnd::Array> readLog(const std::string& path) {
    auto contents = fnd::Value::readPlistFile(path);
    if (!contents || !contents->array()) return std::nullopt;
    return *contents->array();
}

// Keeps a log whose entries could not be read where a person can look at it, out of the way of
// later sends: deleting it would lose the changes, keeping it would fail every send.
void moveAside(const std::string& path) {
    std::string aside = path + ".bad";
    for (int n = 2; fnd::FileManager::fileExists(aside); ++n) aside = path + "." + std::to_string(n) + ".bad";
    if (fnd::FileManager::moveItem(path, aside))
        FND_LOG_WARNING(kLog, "unreadable transaction log kept as %s", aside.c_str());
    else
        FND_LOG_WARNING(kLog, "unreadable transaction log %s could not be moved aside", path.c_str());
}

} // namespace

// --- Transactions ------------------------------------------------------------------------------------

bool TBSync::beginTransaction() {
    std::lock_guard lock(transactionMutex_);
    if (transactionLog_) return false;
    transactionLog_.emplace();
    return true;
}

bool TBSync::inTransaction() const {
    std::lock_guard lock(transactionMutex_);
    return transactionLog_.has_value();
}

std::optional<fnd::Array> TBSync::transactionLog() const {
    std::lock_guard lock(transactionMutex_);
    return transactionLog_;
}

void TBSync::cancelTransaction() {
    std::lock_guard lock(transactionMutex_);
    transactionLog_.reset();
}

bool TBSync::endTransaction() {
    std::lock_guard lock(transactionMutex_);
    if (!transactionLog_) return false;
    if (transactionLog_->empty()) {
        transactionLog_.reset();
        return false;
    }
    // Logs of an earlier instance may carry this very time (a restart within one tick of the
    // clock); counting on from their highest counter keeps the recording order.
    if (!logCounterSeeded_) {
        for (const std::string& path : logFiles())
            if (const LogOrder order = LogOrder::of(fileName(path)); order.parsed && order.counter > logCounter_ &&
                                                                    order.counter < std::numeric_limits<int>::max() / 2)
                logCounter_ = static_cast<int>(order.counter);
        logCounterSeeded_ = true;
    }
    // A name still taken (the clock set back) would be replaced by the rename into place, losing
    // that log: take the next counter instead.
    const double seconds = fnd::Clock::date().unixSeconds();
    std::string path;
    do {
        char name[64];
        std::snprintf(name, sizeof name, "%f_%i.log", seconds, ++logCounter_);
        path = transactionLogDir_ + "/" + name;
    } while (fnd::FileManager::fileExists(path));
    if (!fnd::FileManager::fileExists(transactionLogDir_)) fnd::FileManager::createDirectory(transactionLogDir_, true);
    if (!fnd::Value(*transactionLog_).writePlistFile(path, fnd::Value::Format::XML, true)) {
        // The entries stay in the open transaction: the next end writes them with what follows.
        FND_LOG_ERROR(kLog, "could not write the transaction log %s", path.c_str());
        return false;
    }
    transactionLog_.reset();
    return true;
}

// --- Entries -----------------------------------------------------------------------------------------

fnd::Value TBSync::commandParameters(const std::string& command, std::optional<fnd::Array> parameters,
                                     std::optional<std::string> resourceID, std::optional<std::string> parentResourceID,
                                     std::optional<std::string> userInfo) {
    fnd::Dictionary entry{{"command", fnd::Value(command)}};
    if (parameters) entry.emplace("params", fnd::Value(std::move(*parameters)));
    if (resourceID) entry.emplace("resourceID", fnd::Value(std::move(*resourceID)));
    if (parentResourceID) entry.emplace("parentResourceID", fnd::Value(std::move(*parentResourceID)));
    if (userInfo) entry.emplace("userInfo", fnd::Value(std::move(*userInfo)));
    return fnd::Value(std::move(entry));
}

fnd::Value TBSync::commandParameter(const std::string& command, std::optional<fnd::Value> parameter,
                                    std::optional<std::string> resourceID, std::optional<std::string> parentResourceID,
                                    std::optional<std::string> userInfo) {
    std::optional<fnd::Array> parameters;
    if (parameter && !parameter->isNull()) parameters = fnd::Array{std::move(*parameter)};
    return commandParameters(command, std::move(parameters), std::move(resourceID), std::move(parentResourceID),
                             std::move(userInfo));
}

fnd::Value TBSync::commandBinaryParameter(const std::string& command, fnd::Value parameter,
                                          std::optional<std::string> userInfo) {
    fnd::Dictionary entry{{"command", fnd::Value(command)}, {"param", std::move(parameter)}};
    if (userInfo) entry.emplace("userInfo", fnd::Value(std::move(*userInfo)));
    return fnd::Value(std::move(entry));
}

void TBSync::record(fnd::Value entry) {
    std::lock_guard lock(transactionMutex_);
    FND_ASSERT(transactionLog_.has_value(), "No transaction in progress");
    transactionLog_->push_back(std::move(entry));
}

void TBSync::folderCreate(const std::string& folderID, const std::string& name) {
    record(commandParameter("foldercreate", fnd::Value(name), folderID));
}

void TBSync::folderRename(const std::string& folderID, const std::string& newName) {
    record(commandParameter("folderrename", fnd::Value(newName), folderID));
}

void TBSync::folderDelete(const std::string& folderID) {
    record(commandParameters("folderdelete", std::nullopt, folderID));
}

void TBSync::resourceRename(const std::string& resourceID, const std::string& newName) {
    record(commandParameter("rename", fnd::Value(newName), resourceID));
}

void TBSync::resourceDelete(const std::string& resourceID) {
    record(commandParameters("delete", std::nullopt, resourceID));
}

void TBSync::resourceAdd(const std::string& resourceID, const std::string& filename,
                         const std::string& parentResourceID, const std::string& userInfo, fnd::Dictionary metadata) {
    // A folder without an id gives an entry without a parent.
    std::optional<std::string> parent;
    if (!parentResourceID.empty()) parent = parentResourceID;
    record(commandParameters("add", fnd::Array{fnd::Value(filename), fnd::Value(std::move(metadata))}, resourceID,
                             std::move(parent), userInfo));
}

void TBSync::resourceUploaded(const std::string& resourceID, const std::string& uploadURL, std::int64_t filesize) {
    record(commandParameters("fileuploaded", fnd::Array{fnd::Value(uploadURL), fnd::Value(static_cast<long long>(filesize))},
                             resourceID));
}

void TBSync::resourceThumbnailUploaded(const std::string& resourceID, const std::string& uploadURL) {
    record(commandParameter("thumbuploaded", fnd::Value(uploadURL), resourceID));
}

void TBSync::resourcePreviewUploaded(const std::string& resourceID, const std::string& uploadURL) {
    record(commandParameter("previewuploaded", fnd::Value(uploadURL), resourceID));
}

void TBSync::shareInvite(const std::string& email, const std::string& folderID) {
    record(commandParameter("shareinvite", fnd::Value(email), folderID));
}

void TBSync::shareRevoke(const std::optional<std::string>& email, const std::string& folderID) {
    record(commandParameter("sharerevoke", email ? std::optional<fnd::Value>(fnd::Value(*email)) : std::nullopt, folderID));
}

void TBSync::sharePermissionChange(const std::string& email, const std::string& folderID, std::int32_t permission) {
    record(commandParameters("sharepermission", fnd::Array{fnd::Value(email), fnd::Value(std::to_string(permission))},
                             folderID));
}

std::string TBSync::pushTokenText(const fnd::Data& token) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(token.size() * 2);
    for (std::uint8_t byte : token) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return fnd::base64(hex);
}

void TBSync::userRegisterPushToken(const fnd::Data& token) {
    record(command("registerpushtoken", fnd::Value(pushTokenText(token))));
}

void TBSync::saveUserSettings(const TBSyncUserSettingsResponse& settings) {
    record(command("emailnotifications", fnd::Value(settings.emailNotifications())));
    record(command("pushnotifications", fnd::Value(settings.pushNotifications())));
    record(command("videouploadquality", fnd::Value(int{settings.videoUploadQuality()})));
    record(command("photouploadquality", fnd::Value(int{settings.photoUploadQuality()})));
}

// --- Files and sending -------------------------------------------------------------------------------

std::vector<std::string> TBSync::logFiles() const {
    std::vector<std::pair<LogOrder, std::string>> found;
    if (auto names = fnd::FileManager::contentsOfDirectory(transactionLogDir_))
        for (const std::string& name : *names)
            if (name.ends_with(".log")) found.emplace_back(LogOrder::of(name), name);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::make_tuple(a.first.key(), std::string_view(a.second)) <
               std::make_tuple(b.first.key(), std::string_view(b.second));
    });
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (const auto& [order, name] : found) paths.push_back(transactionLogDir_ + "/" + name);
    return paths;
}

fnd::Array TBSync::logContentsForLogFiles(const std::vector<std::string>& paths) {
    fnd::Array entries;
    for (const std::string& path : paths)
        if (auto log = readLog(path)) entries.insert(entries.end(), log->begin(), log->end());
    return entries;
}

std::size_t TBSync::forgetEntries(const std::function<bool(const fnd::Value&)>& applied) {
    std::size_t forgotten = 0;
    for (const std::string& path : logFiles()) {
        auto log = readLog(path);
        if (!log) continue;
        const auto kept = std::ranges::remove_if(*log, applied);
        const auto gone = static_cast<std::size_t>(std::ranges::distance(kept));
        if (gone == 0) continue;
        log->erase(kept.begin(), kept.end());
        const bool written = log->empty() ? fnd::FileManager::removeItem(path)
                                          : fnd::Value(*log).writePlistFile(path, fnd::Value::Format::XML, true);
        if (written)
            forgotten += gone;
        else
            FND_LOG_ERROR(kLog, "transaction log %s could not be rewritten", fileName(path).c_str());
    }
    return forgotten;
}

std::optional<TBSyncTransactionPostResponse> TBSync::sendTransactionLogs(const std::vector<std::string>& paths,
                                                                         const fnd::Array& folderRevisions,
                                                                         std::int64_t userRevision) {
    if (sending_.exchange(true)) return std::nullopt;
    struct ClearOnExit {
        std::atomic<bool>& flag;
        ~ClearOnExit() { flag = false; }
    } clear{sending_};

    fnd::Array entries;
    std::vector<std::string> sent;
    for (const std::string& path : paths) {
        // Gone since the list was made: its entries were already taken (forgetEntries).
        if (!fnd::FileManager::fileExists(path)) continue;
        auto log = readLog(path);
        if (!log || log->empty()) {
            moveAside(path);
            continue;
        }
        entries.insert(entries.end(), log->begin(), log->end());
        sent.push_back(path);
    }
    TBSyncTransactionPostResponse result;
    if (entries.empty()) {
        result.setStatus(TBSyncTransactionPostResponse::StatusNothingToSend);
        return result;
    }
    result = postTransactionData(entries, folderRevisions, userRevision);
    if (result.status() == TBSyncTransactionPostResponse::StatusOK) {
        for (const std::string& path : sent)
            if (!fnd::FileManager::removeItem(path))
                FND_LOG_ERROR(kLog, "committed transaction log %s could not be deleted", fileName(path).c_str());
        result.setCommitedTransactions(std::move(entries));
    }
    return result;
}
