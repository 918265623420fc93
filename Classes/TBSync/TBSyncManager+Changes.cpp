// The engine's side of changes made elsewhere: the change check at the service's rate, and the
// replay of the user log (root folders) and of each root folder's log (files) into the sync folder.
//
// Every name here comes from the service, written by other users' devices: it is used only as one
// path component of its own (isSafeName), so no entry can reach outside the sync folder. An entry
// with any other name is skipped and logged, and the revision still advances past it.
#include "Classes/TBSync/TBSyncManager.h"

#include "External/libraries/Core/DateFormatter.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <tuple>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kChangesLog = "TBSyncManager";
// The reports of a finished upload, one per item and kind.
constexpr const char* kUploadReports[] = {"fileuploaded", "thumbuploaded", "previewuploaded"};

// An empty file made where nothing is; false when something is there already (or no file can be
// made there).
bool createEmptyFile(const std::string& fullPath) {
    const int fd = ::open(fullPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// An empty file, made only where nothing is (a remote add never replaces a local item). An empty
// file that is no add of this device (marked until it has its id, and "local" from then on) and
// holds no other item's id is one made here before a kill cut its attributes short: the replay
// of its entry takes it.
bool createPlaceholder(const std::string& fullPath, const std::string& resourceID) {
    if (createEmptyFile(fullPath)) return true;
    struct stat info;
    if (errno != EEXIST || ::lstat(fullPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0)
        return false;
    const auto has = [&](const char* key) {
        return fnd::ExtendedAttributes::get(fullPath, key, fnd::ExtendedAttributes::NoFollow).has_value();
    };
    if (has(TBSyncManager::kAddPendingAttribute) || has("local") || has("uploaded")) return false;
    const auto id = fnd::ExtendedAttributes::get(fullPath, "resourceID", fnd::ExtendedAttributes::NoFollow);
    if (!id) return true;
    const auto value = fnd::Value::fromPlistData(*id);
    return value && value->string() && *value->string() == resourceID;
}

std::string join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The hidden list of a file's metadata that the vault keeps beside it: ".<name>.plist".
std::string sidecarOf(const std::string& fullPath) {
    return fnd::text::stringByDeletingLastPathComponent(fullPath) + "/." + fnd::text::lastPathComponent(fullPath) + ".plist";
}

// A file moved by a change from elsewhere takes its metadata list along; a file removed loses it.
void moveSidecar(const std::string& fromFull, const std::string& toFull) {
    const std::string from = sidecarOf(fromFull);
    if (fnd::FileManager::fileExists(from)) fnd::FileManager::moveItem(from, sidecarOf(toFull));
}

std::optional<std::string> textOf(const fnd::Value& value) {
    if (!value.string()) return std::nullopt;
    return *value.string();
}

// The `count` digits of `text` from `at` as a number; -1 when one is not a digit.
int digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Days from 1970-01-01 to the proleptic Gregorian date (valid for the years read here).
std::int64_t daysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    const int era = year / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t(era) * 146097 + dayOfEra - 719468;
}

// "2013-05-02T10:15:30.000+1000", the shape every date from the service has, read directly: the
// general formatter takes a lock and a locale's rules for each of thousands of entries. Nothing
// for any other text (or a value out of its range), which the formatter then reads as before.
std::optional<fnd::Date> readServiceDate(std::string_view text) {
    if (text.size() != 28 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || (text[23] != '+' && text[23] != '-'))
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    const int millis = digits(text, 20, 3), zoneHours = digits(text, 24, 2), zoneMinutes = digits(text, 26, 2);
    // Before 1600 the formatter's calendar is the Julian one.
    if (year < 1600 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || millis < 0 || zoneHours < 0 || zoneHours > 18 || zoneMinutes < 0 || zoneMinutes > 59)
        return std::nullopt;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap)) return std::nullopt;
    const std::int64_t offset = (text[23] == '-' ? -1 : 1) * std::int64_t(zoneHours * 3600 + zoneMinutes * 60);
    const std::int64_t seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    // As the formatter gives it: whole milliseconds, then seconds.
    return fnd::Date::fromUnix(double(seconds * 1000 + millis) / 1000.0);
}

} // namespace

std::optional<fnd::Date> TBSyncManager::dateFromServiceText(std::string_view text) {
    if (auto date = readServiceDate(text)) return date;
    return DateFormatter::sharedInstance().dateFromString(text, kDateFormat);
}

bool TBSyncManager::isSafeName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool TBSyncManager::isUsableUserID(const std::string& userUDID) {
    if (!isSafeName(userUDID) || userUDID.front() == '.') return false;
    for (const char* own : {kUploadQueueFile, kLogsOwnerFile, kAccountsFile})
        if (userUDID == own) return false;
    return !userUDID.ends_with(".log") && !userUDID.ends_with(".bad");
}

// --- Change check ----------------------------------------------------------------------------------------

std::optional<double> TBSyncManager::lastChangesCheck() const {
    std::lock_guard lock(stateMutex_);
    return lastChangesCheck_;
}

void TBSyncManager::setApplicationIsFocused(bool focused) {
    applicationIsFocused_ = focused;
    if (focused) changesCheckTimerTick(false);
}

void TBSyncManager::changesCheckTimerTick(bool force) {
    if (paused_ || !isRegistered()) return;
    if (syncingTransactionLog_) {
        FND_LOG_DEBUG(kChangesLog, "_syncingTransactionLog");
        return;
    }
    const auto registration = currentRegistration();
    double rate = registration ? (applicationIsFocused_ ? registration->changesCheckRateHigh()
                                                        : registration->changesCheckRateLow())
                               : 0;
    if (rate <= 0) rate = kDefaultChangesCheckRate;
    const double now = fnd::Clock::now();
    if (!force) {
        const auto last = lastChangesCheck();
        if (last && now - *last < rate) return;
    }
    struct Outcome {
        bool ran = false;
        bool noState = false;
    };
    syncRequest(
        [this](TBSync& client) {
            Outcome outcome;
            if (checkingChanges_.exchange(true)) return outcome;
            outcome.ran = true;
            {
                std::lock_guard lock(stateMutex_);
                lastChangesCheck_ = fnd::Clock::now();
            }
            auto state = client.userState();
            if (!state)
                outcome.noState = true;
            else if (!syncingTransactionLog_)
                syncUserState(*state);
            return outcome;
        },
        [this](Outcome outcome) {
            if (outcome.noState) {
                updateRegistrationStatusWithNotification(StatusUnavailable);
                startRegistrationCheck();
            }
            if (outcome.ran) checkingChanges_ = false;
        });
}

void TBSyncManager::checkForUpdates(std::function<void(TBSyncManager&)> completion) {
    if (!isRegistered()) return;
    syncRequest(
        [this](TBSync& client) {
            if (auto state = client.userState()) syncUserState(*state);
        },
        [this, completion = std::move(completion)] {
            if (completion) completion(*this);
        });
}

// --- User state ------------------------------------------------------------------------------------------

void TBSyncManager::syncUserState(const TBSyncUserStateResponse& state, bool ignoreTransactionCheck) {
    // Local changes go first: the service's answer to them brings the revisions to build on.
    if (!ignoreTransactionCheck && !sync_->logFiles().empty()) return;
    TBSyncQuota before;
    {
        std::lock_guard lock(stateMutex_);
        if (userState_) before = userState_->quota();
    }
    if (syncingUserState_.exchange(true)) return;
    {
        std::lock_guard lock(stateMutex_);
        userState_ = state;
    }
    setServerQuota(state.quota());
    const auto session = storageSettings();
    const std::optional<fnd::Date> current = session ? session->sessionExpiry() : std::nullopt;
    if (state.storageSessionExpiryDate() != current) setNewStorageSession(sync_->storageSession());
    syncUserToRevision(state.userRevision());
    syncRootFolders(state.folderRevisions());
    if (state.quota().used() != before.used() || state.quota().total() != before.total()) quotaUpdatedFromServer();
    syncingUserState_ = false;
}

void TBSyncManager::syncUserToRevision(std::int64_t revision) {
    // Nothing to mirror into until the store connected the sync folder.
    if (!baseDirectory()) return;
    const std::int64_t stored = revisionForUser();
    if (revision == stored) return;
    bool fetched = true;
    if (stored == 0) {
        auto folders = sync_->rootFolders();
        fetched = folders.has_value();
        if (folders) {
            createUserFolders(*folders);
            // As in the log (updateUserItemsFromRevision): a creation of this device's the service
            // lists already is not sent again.
            const std::set<std::string> created = pendingResourceIDs("foldercreate");
            std::set<std::tuple<std::string, std::string, std::string>> taken;
            for (const TBSyncFolder& folder : *folders)
                if (created.count(folder.resourceID())) taken.emplace("foldercreate", folder.resourceID(), folder.title());
            forgetTakenEntries(taken);
        }
    } else {
        fetched = updateUserItemsFromRevision(stored);
    }
    // Moving on without the log would skip its folders for good; the next check asks again.
    if (!fetched) {
        FND_LOG_WARNING(kChangesLog, "the user log could not be fetched; the user revision stays at %lld",
                        static_cast<long long>(stored));
        return;
    }
    setRevisionForUser(revision);
    if (auto d = delegate()) d->tbsyncManagerWasChanged(*this, {"/"});
}

bool TBSyncManager::updateUserItemsFromRevision(std::int64_t revision) {
    auto entries = sync_->userLogsFromRevision(revision);
    if (!entries) return false;
    std::int64_t latest = revision;
    // A folder this device made whose creation the service holds already (a post whose answer was
    // lost) is not created a second time.
    const std::set<std::string> created = pendingResourceIDs("foldercreate");
    std::set<std::tuple<std::string, std::string, std::string>> taken;
    for (const fnd::Value& entry : *entries) {
        if (const std::int64_t at = entry["revision"].integerValue(); at >= 1) latest = at;
        const std::string command = entry["command"].stringValue();
        const std::string resourceID = entry["resource_id"].stringValue();
        const fnd::Value& param = entry["param"];
        if (command == "foldercreate" && created.count(resourceID) && param.string())
            taken.emplace(command, resourceID, param.stringValue());
        std::string name;
        if (command == "foldercreate" || command == "sharejoined") {
            name = param.stringValue();
            if (!isSafeName(name)) {
                FND_LOG_WARNING(kChangesLog, "skipped \"%s\" of a folder with an unusable name", command.c_str());
                continue;
            }
        } else {
            std::lock_guard lock(cacheMutex_);
            auto found = folderIDCacheMap_.find(resourceID);
            if (found != folderIDCacheMap_.end()) name = found->second;
        }
        if (name.empty()) continue;

        if (command == "foldercreate" || command == "sharejoined") {
            TBSyncFolder folder;
            folder.setTitle(name);
            folder.setResourceID(resourceID);
            createUserFolder(folder);
        } else if (command == "folderrename") {
            renameRootFolder(name, param.stringValue(), resourceID);
        } else if (command == "folderdelete" || command == "sharerevoke") {
            removeRootFolder(name, resourceID);
        } else if (command == "sharepermission") {
            setPermission(static_cast<std::int32_t>(param.integerValue()), name);
        }
    }
    forgetTakenEntries(taken);
    if (latest != revision) setRevisionForUser(latest);
    return true;
}

void TBSyncManager::createUserFolders(const std::vector<TBSyncFolder>& folders) {
    for (const TBSyncFolder& folder : folders) createUserFolder(folder);
}

void TBSyncManager::createUserFolder(const TBSyncFolder& record) {
    auto answer = sync_->folder(record.resourceID(), true);
    std::string name = record.title();
    if (answer && !answer->title().empty()) name = answer->title();
    if (!isSafeName(name)) {
        FND_LOG_WARNING(kChangesLog, "skipped a root folder with an unusable name");
        return;
    }
    name = uniqueNameForPath(name, false, record.resourceID());
    if (fnd::FileManager::fileExists(fullPathForFile(name))) return; // the folder is here already
    if (!fnd::FileManager::createDirectory(fullPathForFile(name), false)) {
        FND_LOG_WARNING(kChangesLog, "could not make the root folder %s", name.c_str());
        return;
    }
    {
        std::lock_guard lock(cacheMutex_);
        folderIDCacheMap_[record.resourceID()] = name;
    }
    if (!answer) {
        setResourceID(record.resourceID(), name);
        return;
    }
    setResourceID(record.resourceID(), name);
    setRevision(answer->revision(), name);
    setPermission(answer->permission(), name);
    setIsOwner(answer->isOwner(), name);
    setOwnerName(answer->ownerName(), name);
    setOwnerUDID(answer->ownerUDID(), name);
    createFolderItems(answer->items(), name);
}

void TBSyncManager::createFolderItems(const fnd::Array& items, const std::optional<std::string>& path) {
    for (const fnd::Value& item : items) {
        const std::string filename = item["filename"].stringValue();
        if (!isSafeName(filename)) {
            FND_LOG_WARNING(kChangesLog, "skipped a listed item with an unusable name");
            continue;
        }
        std::string relative = path ? join(*path, filename) : filename;
        std::string full = fullPathForFile(relative);
        if (item["is_directory"].boolValue()) {
            fnd::FileManager::createDirectory(full, false);
            if (const fnd::Array* inside = item["items"].array()) createFolderItems(*inside, relative);
            continue;
        }
        if (fnd::FileManager::fileExists(full)) {
            // Another item of the listing holds the name already: the later one takes a free name,
            // as a replay of the folder's log gives it.
            // A placeholder cut short is taken where it is (createPlaceholder).
            const auto holder = resourceIDForFolder(relative);
            const auto udid = textOf(item["udid"]);
            if (holder && udid && *holder != *udid) {
                relative = freeFileName(relative);
                full = fullPathForFile(relative);
            } else if (!udid) {
                continue;
            }
        }
        if (!createPlaceholder(full, textOf(item["udid"]).value_or(""))) continue;
        if (auto text = textOf(item["file_creation_date"]))
            if (auto date = dateFromServiceText(*text))
                if (auto d = delegate()) d->tbsyncManagerSetFileCreationDate(relative, *date);
        for (const char* key : {"url", "thumb_url", "preview_url", "owner_udid"})
            if (auto text = textOf(item[key])) setExtendedAttribute(key, fnd::Value(*text), relative);
        if (auto udid = textOf(item["udid"])) {
            setResourceID(*udid, relative);
            cachePath(*udid, relative);
        }
        if (!item["downloaded"].isNull()) setExtendedAttribute("downloaded", fnd::Value(item["downloaded"].boolValue()), relative);
        setExtendedAttribute("uploaded", fnd::Value(true), relative);
    }
}

// --- Root folders ----------------------------------------------------------------------------------------

void TBSyncManager::syncRootFolders(const std::vector<TBSyncFolder>& revisions) {
    if (!baseDirectory()) return;
    refreshFolderIDCacheMap();
    std::vector<std::string> changed;
    for (const TBSyncFolder& record : revisions) {
        std::string name;
        {
            std::lock_guard lock(cacheMutex_);
            auto found = folderIDCacheMap_.find(record.resourceID());
            if (found == folderIDCacheMap_.end()) continue;
            name = found->second;
        }
        const std::int64_t stored = revisionForFolder(name);
        if (record.revision() <= 0 || record.revision() <= stored) continue;
        auto paths = updateFolderItemsForFolderPath(name, record.resourceID(), stored);
        changed.insert(changed.end(), paths.begin(), paths.end());
    }
    if (!changed.empty())
        if (auto d = delegate()) d->tbsyncManagerWasChanged(*this, changed);
}

std::vector<std::string> TBSyncManager::updateFolderItemsForPath(const std::string& folder) {
    const auto resourceID = resourceIDForFolder(folder);
    if (!resourceID) return {};
    return updateFolderItemsForFolderPath(folder, *resourceID, revisionForFolder(folder));
}

std::vector<std::string> TBSyncManager::updateFolderItemsForFolderPath(const std::string& folderPath,
                                                                       const std::string& folderID,
                                                                       std::int64_t revision) {
    std::vector<std::string> changed;
    auto entries = sync_->folderLogs(folderID, revision);
    if (!entries) return changed;
    // This device's changes not sent yet come after every entry of the service's log.
    PendingChanges pending{pendingResourceIDs("add"), pendingResourceIDs("rename"), {}};
    for (const char* report : kUploadReports) pending.reported.merge(pendingResourceIDs(report));
    std::set<std::tuple<std::string, std::string, std::string>> taken;
    // The id of the item that holds a name; none when the name is free or held by a file the
    // service does not know (which keeps it: the entry's item keeps its own name then).
    const auto holderOf = [this](const std::string& relative) -> std::optional<std::string> {
        if (!fnd::FileManager::fileExists(fullPathForFile(relative))) return std::nullopt;
        return resourceIDForFolder(relative);
    };
    std::string folder = folderPath;
    std::int64_t latest = revision;
    changed.reserve(entries->size());
    for (const fnd::Value& entry : *entries) {
        if (const std::int64_t at = entry["revision"].integerValue(); at >= 1) latest = at;
        // Read in place: the log outlives the loop, and a copy of each id adds up over thousands.
        const std::string& command = entry["command"].stringValue();
        const std::string& resourceID = entry["resource_id"].stringValue();
        const fnd::Value& param = entry["param"];
        std::optional<std::string> path;
        if (command == "folderdelete" || command == "folderrename") {
            path = folder;
        } else if (command == "add") {
            if (isSafeName(param.stringValue()))
                path = join(folder, param.stringValue());
            else
                FND_LOG_WARNING(kChangesLog, "skipped an added file with an unusable name");
        } else if (!resourceID.empty()) {
            path = filePathForResourceID(resourceID, folder);
        }
        if (!path) continue;
        changed.push_back(*path);
        if (const bool report = std::ranges::find(kUploadReports, command) != std::end(kUploadReports);
            (command == "add" && pending.added.count(resourceID)) || (report && pending.reported.count(resourceID)))
            if (param.string()) taken.emplace(command, resourceID, param.stringValue());

        if (command == "add") {
            // Nearly every add lands on a free name: its file is made at once, and only a name
            // something holds already asks who holds it.
            if (!createEmptyFile(fullPathForFile(*path))) {
                if (const auto holder = holderOf(*path); holder && *holder != resourceID) {
                    // Two items added under one name: the one the service took first keeps it.
                    if (pending.changed(*holder))
                        stepAside(*path, pending);
                    else
                        path = freeFileName(*path);
                    changed.back() = *path;
                }
                if (!createPlaceholder(fullPathForFile(*path), resourceID)) continue;
            }
            if (!resourceID.empty()) {
                cachePath(resourceID, *path);
                setResourceID(resourceID, *path);
            }
            setExtendedAttribute("downloaded", fnd::Value(false), *path);
            setExtendedAttribute("uploaded", fnd::Value(true), *path);
            if (auto owner = textOf(entry["user_udid"])) setExtendedAttribute("owner_udid", fnd::Value(*owner), *path);
            if (auto text = textOf(entry["values"]["file_creation_date"]))
                if (auto date = dateFromServiceText(*text))
                    if (auto d = delegate()) d->tbsyncManagerSetFileCreationDate(*path, *date);
        } else if (command == "rename") {
            const std::string wanted = param.stringValue();
            if (!isSafeName(wanted)) {
                FND_LOG_WARNING(kChangesLog, "skipped a rename to an unusable name");
                continue;
            }
            // This device's own rename of the item reaches the service after this one and wins.
            if (pending.renamed.count(resourceID)) continue;
            std::string target = join(parentDirectoryForFile(*path), wanted);
            if (const auto holder = holderOf(target); holder && *holder != resourceID) {
                // Two items renamed onto one name: the rename the service took first keeps it.
                if (pending.changed(*holder))
                    stepAside(target, pending);
                else
                    target = freeFileName(target);
            }
            // Never over an item already there: the item keeps its name then.
            if (fnd::FileManager::moveItem(fullPathForFile(*path), fullPathForFile(target))) {
                moveSidecar(fullPathForFile(*path), fullPathForFile(target));
                moveCachedPaths(*path, target);
                if (auto queue = uploader()) queue->retargetUploads(resourceID, fullPathForFile(target), target);
            }
            changed.push_back(target);
        } else if (command == "delete") {
            if (auto queue = uploader()) queue->removeByUserInfo(resourceID);
            fnd::FileManager::removeItem(fullPathForFile(*path));
            fnd::FileManager::removeItem(sidecarOf(fullPathForFile(*path)));
            moveCachedPaths(*path, "");
        } else if (command == "thumbuploaded") {
            setExtendedAttribute("thumb_url", fnd::Value(param.stringValue()), *path);
            if (auto d = delegate()) d->tbsyncManagerThumbnailUpdatedForPath(*path);
        } else if (command == "previewuploaded") {
            setExtendedAttribute("preview_url", fnd::Value(param.stringValue()), *path);
            if (auto d = delegate()) d->tbsyncManagerPreviewUpdatedForPath(*path);
        } else if (command == "fileuploaded") {
            setExtendedAttribute("url", fnd::Value(param.stringValue()), *path);
        } else if (command == "folderdelete") {
            removeRootFolder(folder, folderID);
        } else if (command == "folderrename") {
            folder = renameRootFolder(folder, param.stringValue(), folderID);
        }
    }
    forgetTakenEntries(taken);
    if (latest != revision) setRevision(latest, folder);
    return changed;
}

void TBSyncManager::forgetTakenEntries(const std::set<std::tuple<std::string, std::string, std::string>>& taken) {
    if (taken.empty()) return;
    settleLoggedAddMarks();
    std::lock_guard lock(transactionMutex_);
    const std::size_t forgotten = sync_->forgetEntries([&](const fnd::Value& entry) {
        const fnd::Value& first = entry["params"].at(0);
        return first.string() &&
               taken.count({entry["command"].stringValue(), entry["resourceID"].stringValue(), first.stringValue()}) != 0;
    });
    if (forgotten > 0) FND_LOG_INFO(kChangesLog, "%zu changes the service already held are not sent again", forgotten);
}

std::string TBSyncManager::renameRootFolder(const std::string& name, const std::string& wanted,
                                            const std::string& resourceID) {
    if (!isSafeName(wanted)) {
        FND_LOG_WARNING(kChangesLog, "skipped a folder rename to an unusable name");
        return name;
    }
    const std::string free = uniqueNameForPath(wanted, false, resourceID);
    if (free == name || !fnd::FileManager::moveItem(fullPathForFile(name), fullPathForFile(free))) return name;
    moveCachedPaths(name, free);
    std::lock_guard lock(cacheMutex_);
    folderIDCacheMap_[resourceID] = free;
    return free;
}

void TBSyncManager::removeRootFolder(const std::string& name, const std::string& resourceID) {
    fnd::FileManager::removeItem(fullPathForFile(name));
    moveCachedPaths(name, "");
    std::lock_guard lock(cacheMutex_);
    folderIDCacheMap_.erase(resourceID);
}

void TBSyncManager::updateFolderRevisions(const std::vector<TBSyncFolder>& revisions) {
    bool empty = false;
    {
        std::lock_guard lock(cacheMutex_);
        empty = folderIDCacheMap_.empty();
    }
    if (empty) refreshFolderIDCacheMap();
    for (const TBSyncFolder& record : revisions) {
        std::string name;
        {
            std::lock_guard lock(cacheMutex_);
            auto found = folderIDCacheMap_.find(record.resourceID());
            if (found == folderIDCacheMap_.end()) continue;
            name = found->second;
        }
        setRevision(record.revision(), name);
    }
}

// --- Finding items ---------------------------------------------------------------------------------------

std::optional<std::string> TBSyncManager::cachedPath(const std::string& resourceID) {
    std::lock_guard lock(cacheMutex_);
    auto found = resourceIDCacheMap_.find(resourceID);
    if (found == resourceIDCacheMap_.end()) return std::nullopt;
    return found->second;
}

void TBSyncManager::cachePath(const std::string& resourceID, const std::string& path) {
    std::lock_guard lock(cacheMutex_);
    resourceIDCacheMap_[resourceID] = path;
}

void TBSyncManager::moveCachedPaths(const std::string& from, const std::string& to) {
    std::lock_guard lock(cacheMutex_);
    for (auto entry = resourceIDCacheMap_.begin(); entry != resourceIDCacheMap_.end();) {
        std::string& path = entry->second;
        const bool below = path.size() > from.size() && path.compare(0, from.size(), from) == 0 && path[from.size()] == '/';
        if (path != from && !below) {
            ++entry;
            continue;
        }
        if (to.empty()) {
            entry = resourceIDCacheMap_.erase(entry);
            continue;
        }
        path = to + path.substr(from.size());
        ++entry;
    }
}

std::optional<std::string> TBSyncManager::filePathForResourceID(const std::string& resourceID,
                                                                const std::optional<std::string>& startFolder) {
    if (resourceID.empty()) return std::nullopt;
    if (auto cached = cachedPath(resourceID)) {
        // The id decides: a path remembered from before a move may hold another item by now.
        if (resourceIDForFolder(*cached) == resourceID) return cached;
        std::lock_guard lock(cacheMutex_);
        resourceIDCacheMap_.erase(resourceID);
    }
    if (!baseDirectory()) return std::nullopt;
    std::function<std::optional<std::string>(const std::string&)> walk =
        [&](const std::string& folder) -> std::optional<std::string> {
        auto entries = fnd::FileManager::contentsOfDirectoryWithTypes(folder.empty() ? *baseDirectory()
                                                                                      : fullPathForFile(folder));
        if (!entries) return std::nullopt;
        std::sort(entries->begin(), entries->end());
        for (const fnd::DirectoryEntry& entry : *entries) {
            if (entry.name.empty() || entry.name.front() == '.') continue;
            const std::string relative = join(folder, entry.name);
            if (auto id = resourceIDForFolder(relative)) {
                cachePath(*id, relative);
                if (*id == resourceID) return relative;
            }
            if (entry.type == fnd::FileType::Directory)
                if (auto found = walk(relative)) return found;
        }
        return std::nullopt;
    };
    return walk(startFolder.value_or(""));
}

std::string TBSyncManager::freeFileName(const std::string& path) {
    const std::string folder = parentDirectoryForFile(path);
    const std::string name = fnd::text::lastPathComponent(path);
    const std::string extension = fnd::text::pathExtension(name);
    const std::string stem = extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
    for (int counter = 1;; ++counter) {
        std::string attempt = stem + " " + std::to_string(counter) + (extension.empty() ? "" : "." + extension);
        attempt = folder.empty() ? attempt : folder + "/" + attempt;
        if (!fnd::FileManager::fileExists(fullPathForFile(attempt))) return attempt;
    }
}

void TBSyncManager::stepAside(const std::string& path, PendingChanges& pending) {
    const std::string free = freeFileName(path);
    const auto resourceID = resourceIDForFolder(path);
    // Recorded, so that the service's names end as every device's.
    folderRenamedFile(path, free);
    if (fnd::FileManager::moveItem(fullPathForFile(path), fullPathForFile(free)))
        moveSidecar(fullPathForFile(path), fullPathForFile(free));
    else
        FND_LOG_ERROR(kChangesLog, "an item could not make way for the service's");
    if (resourceID) pending.renamed.insert(*resourceID);
}

std::string TBSyncManager::uniqueNameForPath(const std::string& path, bool isFullPath, const std::string& resourceID) {
    // A name held by the item with this very id is its own: a folder rename that arrives through
    // both the user log and the folder log then moves it once, not to "Trip 1" and on to "Trip 1 2".
    auto taken = [&](const std::string& attempt) {
        if (!fnd::FileManager::fileExists(isFullPath ? attempt : fullPathForFile(attempt))) return false;
        return isFullPath || resourceID.empty() || resourceIDForFolder(attempt) != resourceID;
    };
    std::string attempt = path;
    for (int counter = 1; taken(attempt); ++counter) attempt += " " + std::to_string(counter);
    return attempt;
}

void TBSyncManager::refreshFolderIDCacheMap() {
    std::map<std::string, std::string> map;
    if (const auto base = baseDirectory())
        if (auto names = fnd::FileManager::contentsOfDirectory(*base))
            for (const std::string& name : *names) {
                if (name.empty() || name.front() == '.') continue;
                if (auto id = resourceIDForFolder(name)) map[*id] = name;
            }
    std::lock_guard lock(cacheMutex_);
    folderIDCacheMap_ = std::move(map);
}

std::map<std::string, std::string> TBSyncManager::folderIDCacheMap() const {
    std::lock_guard lock(cacheMutex_);
    return folderIDCacheMap_;
}
