#include "Classes/Import/BluetoothFile.h"

#include "External/libraries/UIKit/UI Categories/ApplicationCategories.h"
#include "Platform/Foundation/FileHandle.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FND_DEFINE_CLASS(BluetoothFile, "BluetoothFile", fnd::Object, c) {
    c.factory();
    c.decoder();
}

BluetoothFile::BluetoothFile() = default;

// Title, then path (which reads a local size), then the size: the announced size wins.
BluetoothFile::BluetoothFile(fnd::Coder& coder) {
    title_ = coder.decodeText("title");
    setPath(coder.decodeText("path"));
    fileSize_ = coder.decodeInt("fileSize");
}

BluetoothFile::~BluetoothFile() {
    closeFile();
}

void BluetoothFile::setPath(std::string path) {
    path_ = std::move(path);
    struct stat info {};
    fileSize_ = !path_.empty() && ::stat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode)
                    ? static_cast<std::int32_t>(info.st_size)
                    : 0;
}

int BluetoothFile::percentageDone() const {
    if (dataProcessed_ < 1) return 0;
    // An empty file is done once its end marker went; the division would be by zero.
    if (fileSize_ <= 0) return 100;
    const double percent = std::floor(double(dataProcessed_) / double(fileSize_) * 100.0);
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

bool BluetoothFile::setupForReading() {
    closeFile();
    readFd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    return readFd_ >= 0;
}

std::optional<fnd::Data> BluetoothFile::readData(std::size_t maximum) {
    if (readFd_ < 0) return fnd::Data();
    fnd::Data out(maximum);
    std::size_t got = 0;
    while (got < maximum) {
        const ssize_t n = ::read(readFd_, out.data() + got, maximum - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += std::size_t(n);
    }
    out.resize(got);
    return out;
}

bool BluetoothFile::setupForWriting() {
    closeFile();
    // mkstemp names and creates the file in one step, so no other file can take the name between.
    std::string pattern = ApplicationCategories::libraryDirectory() + "/filetmp.XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    ::close(fd);
    fh_ = fnd::FileHandle::forWritingAtPath(pattern);
    if (!fh_) {
        std::remove(pattern.c_str());
        return false;
    }
    tempPath_ = pattern;
    return true;
}

bool BluetoothFile::appendFileData(std::span<const std::uint8_t> data) {
    return fh_ && fh_->writeData(data);
}

void BluetoothFile::closeFile() {
    if (readFd_ >= 0) ::close(readFd_);
    readFd_ = -1;
    if (fh_) fh_->closeFile();
    fh_.reset();
}

void BluetoothFile::discardTemporaryFile() {
    closeFile();
    if (!tempPath_.empty()) std::remove(tempPath_.c_str());
    tempPath_.clear();
}

void BluetoothFile::encodeWithCoder(fnd::Coder& coder) const {
    coder.encodeObject(title_, "title");
    coder.encodeObject(path_, "path");
    coder.encodeInt(fileSize_, "fileSize");
}

fnd::Data BluetoothFile::commandData(const std::string& name, const fnd::ArchiveValue& object) {
    fnd::ArchiveValue::Array array{fnd::ArchiveValue(name)};
    if (!object.isNone()) array.push_back(object);
    return fnd::Coder::archivedData(fnd::ArchiveValue(std::move(array)));
}

namespace {

bool saneFile(const fnd::ArchiveValue& value) {
    auto file = value.objectAs<BluetoothFile>();
    return file && file->title().size() <= BluetoothFile::kMaxTextBytes &&
           file->path().size() <= BluetoothFile::kMaxTextBytes;
}

// Texts, numbers, BluetoothFile objects and arrays of these; nothing else a peer may send.
bool allowedValue(const fnd::ArchiveValue& value, int depth) {
    switch (value.kind()) {
    case fnd::ArchiveValue::Kind::Scalar: {
        const fnd::Value* scalar = value.scalar();
        return scalar->isString() ? scalar->stringValue().size() <= BluetoothFile::kMaxTextBytes
                                  : scalar->isNumber() || scalar->isBool();
    }
    case fnd::ArchiveValue::Kind::Object:
        return saneFile(value);
    case fnd::ArchiveValue::Kind::Array:
        if (depth > 2) return false;
        for (const auto& element : *value.array())
            if (!allowedValue(element, depth + 1)) return false;
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<BluetoothFile::Command> BluetoothFile::decodeCommand(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() > kMaxCommandBytes) return std::nullopt;
    auto root = fnd::Coder::unarchive(data, {"BluetoothFile"});
    if (!root || !root->array() || root->count() == 0 || !allowedValue(*root, 0)) return std::nullopt;
    const fnd::Value* name = root->at(0).scalar();
    if (!name || !name->isString()) return std::nullopt;
    return Command{name->stringValue(), root->count() >= 2 ? root->at(1) : fnd::ArchiveValue()};
}
