#pragma once
// The stored form of one photo-library asset: its file. Reads go straight to the file at any
// offset, so a large video streams out without being held in memory; a file that shrank or
// vanished since the album was listed answers its error, never made-up bytes.
//
// An edited photo carries an edit beside it (the hidden file ".<name>.edit.jpg"): its metadata
// then holds "AdjustmentXMP" and its full-screen image is the edit, while its bytes stay the
// original's.
//
// Any thread; one representation may be read from several threads.

#include "Platform/Foundation/FileHandle.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace svc {

class PhotoLibraryRepresentation {
public:
    static constexpr const char* kAdjustmentKey = "AdjustmentXMP";

    // `relativePath` is the file's path below the library's root.
    PhotoLibraryRepresentation(std::string path, std::string relativePath, bool isVideo);
    ~PhotoLibraryRepresentation();
    PhotoLibraryRepresentation(const PhotoLibraryRepresentation&) = delete;
    PhotoLibraryRepresentation& operator=(const PhotoLibraryRepresentation&) = delete;

    // The file's length now; 0 when it cannot be read.
    std::uint64_t size() const;
    std::string filename() const;
    // The library's address of the asset: "assets-library://asset/" and the relative path.
    std::string url() const;
    const std::string& relativePath() const { return relativePath_; }
    // Pixel sizes and orientation of a picture, "Duration" of a video, "AdjustmentXMP" of an
    // edited photo.
    fnd::Dictionary metadata() const;
    // A picture fitting the taller frame's screen (2048 pixels at most), upright; the edit for an
    // edited photo; a frame for a video. Null when nothing can be decoded.
    gfx::Image::Ptr fullScreenImage() const;
    // The stored pixels at scale 1, not turned (see orientation()); null for videos and
    // undecodable files.
    gfx::Image::Ptr fullResolutionImage() const;
    gfx::Image::Orientation orientation() const;
    // Up to `length` bytes at `offset` into `buffer`: the count read (0 at the end of the file).
    // On a failed read answers 0 and sets `errorCode` (errno) when given.
    std::size_t getBytes(std::uint8_t* buffer, std::uint64_t offset, std::size_t length,
                         int* errorCode = nullptr) const;
    // The same bytes appended to `file` without passing through memory where the file systems
    // allow it: the count as getBytes() answers it, a failed read in readError (errno), a failed
    // write in written and `writeError`.
    fnd::FileHandle::Transfer copyBytes(fnd::FileHandle& file, std::uint64_t offset, std::size_t length,
                                        fnd::FileError* writeError = nullptr) const;

    // The edit's path for a photo file.
    static std::string editPathForPhoto(const std::string& path);

private:
    // Opens the file on first use; false with `errorCode` set when it cannot. Under lock_.
    bool openLocked(int* errorCode) const;

    std::string path_;
    std::string relativePath_;
    bool isVideo_ = false;
    mutable std::mutex lock_;
    mutable int fd_ = -1;
};

} // namespace svc
