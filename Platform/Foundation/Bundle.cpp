#include "Platform/Foundation/Bundle.h"

#include "Platform/Foundation/Environment.h"
#include "Platform/Foundation/PathText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fnd {

namespace {

constexpr std::string_view kOverridePrefix = "TAMBLOR_INFO_";
constexpr const char* kLocalization = "en.lproj";

bool isDirectory(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

bool exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

std::string mainBundleFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && isDirectory(exe.parent_path() / "Resources"))
        return (exe.parent_path() / "Resources").string();
    return std::string(TAMBLOR_SOURCE_DIR) + "/Resources";
}

// Pictures drawn from vector sources at build time land in the build tree, in a folder that mirrors
// the source tree's Resources/; a bundle read from the source tree finds them there.
std::optional<std::string> renderedCounterpart(const std::string& path) {
#ifdef TAMBLOR_RENDERED_RESOURCES_DIR
    const std::string sourceRoot = std::string(TAMBLOR_SOURCE_DIR) + "/Resources";
    if (path == sourceRoot) return std::string(TAMBLOR_RENDERED_RESOURCES_DIR);
    if (path.size() > sourceRoot.size() && path.compare(0, sourceRoot.size(), sourceRoot) == 0 &&
        path[sourceRoot.size()] == '/')
        return std::string(TAMBLOR_RENDERED_RESOURCES_DIR) + path.substr(sourceRoot.size());
#else
    (void)path;
#endif
    return std::nullopt;
}

// Names and folders that would leave the bundle are refused.
bool climbs(std::string_view relative) {
    for (const std::string& part : text::pathComponents(relative))
        if (part == "..") return true;
    return false;
}

// Never destroyed: queue threads may still ask for the main bundle while the process exits.
std::mutex& mainLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::shared_ptr<Bundle>& mainInstance() {
    static auto* bundle = new std::shared_ptr<Bundle>;
    return *bundle;
}

} // namespace

Bundle::Bundle(std::string path, bool isMain) : path_(std::move(path)), isMain_(isMain) {}

std::shared_ptr<Bundle> Bundle::mainBundle() {
    std::lock_guard guard(mainLock());
    if (!mainInstance()) mainInstance() = std::make_shared<Bundle>(mainBundleFolder(), true);
    return mainInstance();
}

std::shared_ptr<Bundle> Bundle::bundleWithPath(const std::string& path) {
    if (path.empty() || !isDirectory(path)) return nullptr;
    return std::make_shared<Bundle>(text::stringByStandardizingPath(path), false);
}

void Bundle::resetForTesting() {
    std::lock_guard guard(mainLock());
    mainInstance().reset();
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                   std::string_view subdirectory) const {
    if (name.empty() || climbs(name) || climbs(subdirectory)) return std::nullopt;
    if (!type.empty() && type.front() == '.') type.remove_prefix(1);
    std::string file(name);
    if (!type.empty()) file = text::stringByAppendingPathExtension(file, type);
    std::string folder = text::stringByAppendingPathComponent(path_, subdirectory);
    for (std::string candidate : {text::stringByAppendingPathComponent(folder, file),
                                  text::stringByAppendingPathComponent(
                                      text::stringByAppendingPathComponent(folder, kLocalization), file)})
        if (exists(candidate)) return candidate;
    if (auto rendered = renderedCounterpart(path_)) {
        std::string candidate = text::stringByAppendingPathComponent(
            text::stringByAppendingPathComponent(*rendered, subdirectory), file);
        if (exists(candidate)) return candidate;
    }
    return std::nullopt;
}

const Dictionary& Bundle::info() const {
    if (!info_) {
        std::optional<Value> plist = Value::readPlistFile(path_ + "/Info.plist");
        info_ = plist && plist->dictionary() ? *plist->dictionary() : Dictionary{};
    }
    return *info_;
}

Dictionary Bundle::infoDictionary() const {
    Dictionary values;
    {
        std::lock_guard guard(lock_);
        values = info();
    }
    if (isMain_)
        for (const auto& [variable, value] : environment::withPrefix(kOverridePrefix)) {
            std::string key = variable.substr(kOverridePrefix.size());
            if (!key.empty()) values[key] = Value(value);
        }
    return values;
}

Value Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    if (isMain_) {
        std::string variable = std::string(kOverridePrefix) + std::string(key);
        if (std::optional<std::string> overridden = environment::get(variable)) return Value(std::move(*overridden));
    }
    std::lock_guard guard(lock_);
    const Dictionary& values = info();
    auto found = values.find(key);
    return found == values.end() ? Value() : found->second;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    Value identifier = objectForInfoDictionaryKey("CFBundleIdentifier");
    if (!identifier.string()) return std::nullopt;
    return *identifier.string();
}

const StringsTable* Bundle::table(const std::string& name) const {
    auto found = tables_.find(name);
    if (found == tables_.end()) {
        std::optional<StringsTable> parsed;
        std::ifstream in(path_ + "/" + kLocalization + "/" + name + ".strings", std::ios::binary);
        if (in) {
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            parsed = parseStringsFile(bytes);
        }
        found = tables_.emplace(name, std::move(parsed)).first;
    }
    return found->second ? &*found->second : nullptr;
}

std::string Bundle::localizedString(std::string_view key, std::string_view value,
                                    std::string_view table) const {
    std::lock_guard guard(lock_);
    auto lookUp = [&](const std::string& name) -> const std::string* {
        const StringsTable* strings = this->table(name);
        if (!strings) return nullptr;
        auto found = strings->find(key);
        return found == strings->end() ? nullptr : &found->second;
    };
    const std::string* translation = nullptr;
    if (!table.empty()) {
        translation = lookUp(std::string(table));
    } else {
        translation = lookUp("Localizable");
        if (!tableNames_) {
            tableNames_.emplace();
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(path_ + "/" + kLocalization, ec))
                if (entry.path().extension() == ".strings")
                    tableNames_->push_back(entry.path().stem().string());
            std::sort(tableNames_->begin(), tableNames_->end());
        }
        for (auto name = tableNames_->begin(); !translation && name != tableNames_->end(); ++name)
            if (*name != "Localizable") translation = lookUp(*name);
    }
    if (translation) return *translation;
    return std::string(value.empty() ? key : value);
}

std::string localized(std::string_view key) {
    return Bundle::mainBundle()->localizedString(key);
}

std::string localized(std::string_view key, std::string_view table) {
    return Bundle::mainBundle()->localizedString(key, {}, table);
}

} // namespace fnd
