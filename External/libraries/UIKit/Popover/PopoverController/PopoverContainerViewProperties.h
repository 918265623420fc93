#pragma once
// The skin of an image-drawn popover bubble: the stretchable background whose transparent margins
// hold the arrow, one arrow picture per direction, the inset of the content inside the bubble and
// a few flags. A new skin has every field zero or none.

#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <string>

class PopoverContainerViewProperties : public fnd::Object {
public:
    using Ptr = std::shared_ptr<PopoverContainerViewProperties>;

    // Stretched behind the content (caps at half its size); empty: no content background.
    std::string contentImageName;
    // The bubble, used when bgImage is none.
    std::string bgImageName;
    std::string upArrowImageName, downArrowImageName, leftArrowImageName, rightArrowImageName;
    // Transparent margins of the background picture, in points; the arrow is drawn inside them.
    float leftBgMargin = 0, rightBgMargin = 0, topBgMargin = 0, bottomBgMargin = 0;
    // Inset of the content inside the visible bubble.
    float leftContentMargin = 0, rightContentMargin = 0, topContentMargin = 0, bottomContentMargin = 0;
    // Caps for stretching the background picture.
    int topBgCapSize = 0, leftBgCapSize = 0;
    // Corner radius of the content view when above 0.
    float contentCornerRadius = 0;
    // Whether the background is shown; without it the arrow attaches to the content's edge.
    bool includeBorder = false;
    bool includeShadow = false;
    bool clipsToBounds = false;
    // Added to the content's position.
    gfx::Point positionOffset;
    // Given directly, these win over the names.
    gfx::Image::Ptr bgImage;
    gfx::Image::Ptr downArrowImage;
};
