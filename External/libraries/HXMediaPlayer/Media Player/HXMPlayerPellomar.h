#pragma once
// The back end for items the streaming server prepares: before it can play, it asks the server
// connected now for a play address (a blocking request on a background queue), then plays that
// address with the platform movie player. While the request runs, the back end holds its
// teardown back (preventTeardown), so the screen waits for the answer before it moves on; an
// answer that comes after the screen asked for teardown makes no player.
//
// The item's user information must be the server's File. Main thread only, apart from the
// address request.

#include "External/libraries/HXMediaPlayer/Media Player/HXMPlayerMPMovie.h"

class HXMPlayerPellomar : public HXMPlayerMPMovie {
public:
    explicit HXMPlayerPellomar(HXMediaFile::Ptr mediaFile);

protected:
    void setupMoviePlayer() override;

private:
    void addressArrived(const std::optional<std::string>& address);
};
