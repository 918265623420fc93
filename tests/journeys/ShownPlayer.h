#pragma once
// The player screen on show, found from its view: the journeys that play videos share it.

#include "journeys/Journey.h"

#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerView.h"
#include "External/libraries/HXMediaPlayer/Media Player/HXMediaPlayerViewController.h"

#include <memory>

namespace journeys {

inline std::shared_ptr<HXMediaPlayerViewController> shownPlayer() {
    for (const auto& view : allShown<HXMediaPlayerView>())
        if (auto player = std::dynamic_pointer_cast<HXMediaPlayerViewController>(view->nextResponder())) return player;
    return nullptr;
}

} // namespace journeys
