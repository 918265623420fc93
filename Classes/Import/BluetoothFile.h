#pragma once
// One file of a transfer between two devices, on both ends: what the sender announces (title,
// path, size), the open file being read or written, the receiver's temporary file and the bytes
// moved so far. Archived under "BluetoothFile" with the keys "title", "path" and "fileSize".
//
// The commands both ends exchange are keyed archives of an array [name] or [name, object];
// commandData and decodeCommand make and read them. A command from a peer decodes only when it is
// no bigger than kMaxCommandBytes and holds nothing but texts, numbers, arrays and BluetoothFile
// objects whose texts are of sane length.
//
// Main thread only.

#include "Platform/Foundation/ArchiveValue.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace fnd {
class FileHandle;
}

class BluetoothFile : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    static constexpr std::size_t kMaxCommandBytes = 1024 * 1024;
    static constexpr std::size_t kMaxTextBytes = 4096;

    BluetoothFile();
    explicit BluetoothFile(fnd::Coder& coder);
    ~BluetoothFile() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& path() const { return path_; }
    // Also reads the size of the file there into fileSize (0 when there is none).
    void setPath(std::string path);
    std::int32_t fileSize() const { return fileSize_; }
    void setFileSize(std::int32_t size) { fileSize_ = size; }
    const std::string& tempPath() const { return tempPath_; }
    std::int32_t dataProcessed() const { return dataProcessed_; }
    void setDataProcessed(std::int32_t bytes) { dataProcessed_ = bytes; }
    // 0 before the first byte; 100 for a file announced empty once anything moved; otherwise the
    // whole percent done, never outside 0..100.
    int percentageDone() const;

    // Opens path for reading; false when it cannot be opened.
    bool setupForReading();
    // Up to `maximum` bytes from the file opened for reading; empty at its end or on no file; no
    // value when the read fails.
    std::optional<fnd::Data> readData(std::size_t maximum);
    // Makes a new empty temporary file "filetmp.XXXXXX" in the application's library folder and
    // opens it for writing; false when it cannot be made.
    bool setupForWriting();
    // Appends the bytes to the file opened for writing; false when there is none or a write fails.
    bool appendFileData(std::span<const std::uint8_t> data);
    // Closes whichever file is open.
    void closeFile();
    // Closes the file and deletes the temporary file, for a file that will not be handed over.
    void discardTemporaryFile();

    void encodeWithCoder(fnd::Coder& coder) const override;

    // --- Commands -------------------------------------------------------------------------------
    struct Command {
        std::string name;
        fnd::ArchiveValue object; // none for a command without one
    };
    static fnd::Data commandData(const std::string& name, const fnd::ArchiveValue& object = {});
    static std::optional<Command> decodeCommand(std::span<const std::uint8_t> data);

private:
    std::string title_;
    std::string path_;
    std::int32_t fileSize_ = 0;
    int readFd_ = -1;
    std::unique_ptr<fnd::FileHandle> fh_;
    std::string tempPath_;
    std::int32_t dataProcessed_ = 0;
};
