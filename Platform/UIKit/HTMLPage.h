#pragma once
// One HTML page, parsed and laid out at a width and drawn with the graphics library: the picture
// the web view shows. Layout and drawing come from litehtml; text goes through our fonts (the
// page's font families mapped as the interface maps font names), pictures through our decoders.
// There is no script engine: scripts are parsed and never run.
//
// Style sheets and pictures the page links to are asked of a resource callback as the page is
// built; those it does not have yet are listed in missingResources(), for the owner to fetch and
// then build the page anew (style sheets change the layout) or lay it out again (pictures).
//
// Main thread only; CSS pixels are points.

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gfx {
class Context;
}

namespace ui {

class HTMLPage {
public:
    struct Resources {
        // The text of a style sheet by absolute address, when loaded.
        std::function<std::optional<std::string>(const std::string& url)> styleSheet;
        // A picture by absolute address, when loaded.
        std::function<gfx::Image::Ptr(const std::string& url)> image;
    };

    HTMLPage(const std::string& html, std::optional<fnd::URL> baseURL, Resources resources);
    ~HTMLPage();
    HTMLPage(const HTMLPage&) = delete;
    HTMLPage& operator=(const HTMLPage&) = delete;

    // Lays the page out for a viewport; answers the size of the laid-out page (at least the width).
    gfx::Size layout(gfx::Size viewport);
    gfx::Size contentSize() const { return contentSize_; }

    // Draws the part of the page inside `clip` (page coordinates) with the page's origin at (0, 0).
    void draw(gfx::Context& context, const gfx::Rect& clip);

    // The absolute address of the link under a point of the page, as a click there would follow;
    // `target` (when given) receives the link's target attribute ("_blank"), empty without one.
    std::optional<std::string> linkAt(gfx::Point point, std::string* target = nullptr);

    // What lies under a point of the page, innermost first up to the root: the enclosing link
    // ("link", its absolute address), a picture ("img", its source) and a video ("video", its
    // source), each at most once.
    std::vector<std::pair<std::string, std::string>> elementsAt(gfx::Point point);
    // The first video element's absolute source (its src, else its first source child's); empty
    // when the page has none.
    std::string firstVideoSource() const;
    // The first video element's title attribute; empty without one.
    std::string firstVideoTitle() const;

    // The text of the page's title element; empty without one.
    const std::string& title() const;
    // The document's text the page was built from.
    const std::string& source() const { return source_; }
    // The base address links resolve against (the page's own, or its base element's).
    const std::optional<fnd::URL>& baseURL() const;

    // Addresses asked for that the resource callback did not have.
    const std::set<std::string>& missingStyleSheets() const;
    const std::set<std::string>& missingImages() const;

private:
    std::string source_;
    class Container;
    std::unique_ptr<Container> container_;
    gfx::Size contentSize_;
};

} // namespace ui
