#pragma once
// A screen that opens out of a thumbnail with ThumbnailModalTransitionViewController.

#include "Platform/UIKit/View.h"

class ThumbnailModalTransitionViewController;

class ThumbnailModalTransitionViewControllerTarget {
public:
    virtual ~ThumbnailModalTransitionViewControllerTarget() = default;
    // Where the zoom ends; asked once the screen's view is loaded and before it is presented.
    virtual ui::View::Ptr targetViewForThumbnailModalTransitionViewController(
        ThumbnailModalTransitionViewController& transition) = 0;
    // The zoom has ended and the target view shows.
    virtual void thumbnailModalTransitionViewControllerDidShow(ThumbnailModalTransitionViewController& transition) = 0;
};
