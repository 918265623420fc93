#pragma once
// Playing a browsing screen's videos: the playlist of the screen's videos (or the item alone),
// the account's player settings carried into a player and back out of it, the player opened in
// the movie screen or the slideshow's movie viewer, and the item's position and watched state kept
// when playback ends. Nothing here keeps state between calls; every call runs on the main thread.

#include <memory>
#include <vector>

class File;
class HXMediaPlayerViewController;
class HXMediaPlaylist;
class QNPhotoModalViewController;

class MediaPlayerLaunch {
public:
    using FileList = std::vector<std::shared_ptr<File>>;

    // A streaming server's item: exactly File or ConvertFile (a conversion it holds), none of the
    // vault's classes.
    static bool isStreamingItem(const File& file);
    // The playable videos of `items`, starting at `file`; `file` alone when the account plays
    // single videos or `items` does not hold it.
    static std::shared_ptr<HXMediaPlaylist> playlist(const std::shared_ptr<File>& file, const FileList& items);
    // The account's shuffle, repeat, resume and subtitle colour choices into the player, and back.
    static void loadPlayerState(HXMediaPlayerViewController& player);
    static void savePlayerState(HXMediaPlayerViewController& player);
    // The current item's position, duration and watched state are written to the item (and its
    // metadata or the streaming cache), and the item is announced as changed. Answers the item;
    // none when the playlist has no current item.
    static std::shared_ptr<File> keepPlayState(HXMediaPlayerViewController& player);
    // Opens the player: in a movie screen when the account plays videos outside the slideshow,
    // over `modal` or else over the frame's top-most screen; otherwise in the movie viewer, on the
    // slideshow of `modal` when there is one.
    static void present(const std::shared_ptr<HXMediaPlayerViewController>& player,
                        const std::shared_ptr<QNPhotoModalViewController>& modal);
};
