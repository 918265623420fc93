#pragma once
// The look of a TBSegmentedControl: image names of its three segment positions (and their
// selected forms), the arrows' image names, the title font, colours and the alpha of titles of
// unselected segments.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"

#include <optional>
#include <string>

class TBSegmentedControlProperties : public fnd::Object {
    FND_OBJECT()
public:
    TBSegmentedControlProperties() = default;

    std::string arrowDownImageName = "TBSegmentedControlArrowDown.png";
    std::string arrowUpImageName = "TBSegmentedControlArrowUp.png";
    std::string leftImageName = "TBSegmentedControlLeft.png";
    std::optional<std::string> leftSelectedImageName;
    std::string middleImageName = "TBSegmentedControlMiddle.png";
    std::optional<std::string> middleSelectedImageName;
    std::string rightImageName = "TBSegmentedControlRight.png";
    std::optional<std::string> rightSelectedImageName;
    // None: the system font.
    std::optional<std::string> fontName;
    double fontSize = 14;
    double unSelectedAlpha = 0.5;
    gfx::Color fontColor = gfx::Color::whiteColor();
    gfx::Color fontShadowColor = gfx::Color::clear();
    gfx::Font::Ptr font;
};
