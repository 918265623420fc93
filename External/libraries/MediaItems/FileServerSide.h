#pragma once
// What an item of a streaming server needs from the client that listed it, a library above this
// one: its thumbnail fetched by the client's remote thumbnail queue, its record kept in and its
// figures read from the client's item cache, a frame taken by the server.
//
// The streaming client installs its side before main, from each of its sources that serves items
// (the engine, the item cache, the thumbnail queue), so an item finds it from the first; in a
// program without the client there is none and an item asks nothing of a server.
//
// Thread-safe: installed before main, read from any thread afterwards.

#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <memory>

class File;

class FileServerSide {
public:
    virtual ~FileServerSide() = default;

    // The installed side; null when none is.
    static FileServerSide* installed();
    // The side lives as long as the process.
    static void install(FileServerSide& side);

    // Fills the item's figures (its duration...) from the cache; false when it holds none.
    virtual bool populateFileData(File& file) = 0;
    // Keeps the item's record (with its thumbnail) in the cache.
    virtual void addOrUpdateFile(const std::shared_ptr<File>& file) = 0;
    // Queues a thumbnail of that size in pixels; the answer comes as
    // kTBRemoteImageProcessorDidProcessFileNotification.
    virtual void requestThumbnail(const std::shared_ptr<File>& file, fnd::Size size) = 0;
    // The current server's frame of the item; none when not connected.
    virtual gfx::Image::Ptr thumbnailFromServer(File& file, int width, int height, float seconds) = 0;
};
