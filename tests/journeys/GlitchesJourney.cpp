// Small things a person meets on the way: a picture with clear parts shown on the grid's own
// ground, and back buttons' titles (the viewer's, upright and turned, and a folder's) with their
// underscores drawn whole.
#include "journeys/Journey.h"

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "Platform/UIKit/Button.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Label.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace journeys {

namespace {

// A 96x64 PNG, clear but for a red square of 32 in the middle.
void writeClearPicture(const std::string& path) {
    gfx::beginImageContext({96, 64}, false, 1);
    gfx::currentContext()->setFillColor(gfx::Color(1, 0, 0));
    gfx::currentContext()->fillRect(gfx::Rect(32, 16, 32, 32));
    const auto picture = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    const fnd::Data png = gfx::pngRepresentation(*picture);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// The box (screen points) of the pure red pixels of an upright screenshot.
gfx::Rect redBox(const gfx::Image::Ptr& shot) {
    const auto& bitmap = *shot->bitmap();
    int left = bitmap.width(), top = bitmap.height(), right = -1, bottom = -1;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const auto p = bitmap.pixel(x, y);
            if (p.r > 200 && p.g < 50 && p.b < 50) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    const double s = shot->scale();
    return right < 0 ? gfx::Rect() : gfx::Rect(left / s, top / s, (right - left + 1) / s, (bottom - top + 1) / s);
}

// Pixel rows holding light ink (a white title on a dark face) in a rectangle of a screenshot.
int inkRows(const gfx::Image::Ptr& shot, const gfx::Rect& r) {
    const auto& bitmap = *shot->bitmap();
    const double s = shot->scale();
    const int x0 = std::max(0, int(r.x() * s)), x1 = std::min(bitmap.width(), int(r.maxX() * s));
    int rows = 0;
    for (int y = std::max(0, int(r.y() * s)); y < std::min(bitmap.height(), int(r.maxY() * s)); ++y) {
        bool ink = false;
        for (int x = x0; x < x1 && !ink; ++x) {
            const auto p = bitmap.pixel(x, y);
            ink = p.r > 180 && p.g > 180 && p.b > 180;
        }
        rows += ink;
    }
    return rows;
}

// The same of a text drawn alone, unclipped, white on black.
int inkRows(const std::string& text, const gfx::Font& font, double scale) {
    const gfx::Size size = gfx::measureText(text, font);
    gfx::beginImageContext({size.width + 20, size.height + 20}, true, scale);
    gfx::currentContext()->setFillColor(gfx::Color::black());
    gfx::currentContext()->fillRect(gfx::Rect(0, 0, size.width + 20, size.height + 20));
    gfx::drawText(*gfx::currentContext(), text, gfx::Point{10, 10}, font, gfx::Color::whiteColor());
    const auto picture = gfx::imageFromCurrentImageContext();
    gfx::endImageContext();
    return inkRows(picture, gfx::Rect(0, 0, size.width + 20, size.height + 20));
}

// An element's rectangle as the person holding the device sees it, in the points of an upright
// screenshot: the space of the window's top view, which covers the screen and turns with the
// interface.
gfx::Rect uprightRect(const Element& e) {
    const ui::View* top = e.view.get();
    while (top->superview() && !dynamic_cast<const ui::Window*>(top->superview().get())) top = top->superview().get();
    return e.view->convertRectToView(e.rect, top);
}

} // namespace

JOURNEY(Glitches) {
    auto ann = account("Ann", "1234");
    const std::string library = mediaFolder(ann->identifier());
    std::filesystem::create_directories(documents());
    writeClearPicture(documents() + "/clear.png");
    launch();
    unlockWith("1234");
    waitFor("Photos");
    makeFolder(library, "My_Trip");
    openFolder("My_Trip");

    // A PNG with clear parts: its thumbnail shows them on the grid's ground, never black.
    tap(pad() ? "crumb-add" : "toolbar-add");
    tap("USB");
    waitUntil("the file-sharing folder emptied", [&] { return !std::filesystem::exists(documents() + "/clear.png"); },
              60);
    waitUntil("clear.png in the folder", [&] { return !findUnder(library + "/My_Trip", "clear.png").empty(); }, 30);
    settle(3);
    if (pad())
        tapAt({120, 950}); // outside the popover
    else
        tap("Done");
    waitGone("USB Import");
    waitUntil("the thumbnail shown", [&] { return redBox(screenshot()).width() > 4; }, 30, 0.1);
    step("clear-picture");
    {
        const auto shot = screenshot();
        const gfx::Rect red = redBox(shot);
        // Left of the red square, within the picture: what the clear parts show.
        const double gap = red.width() / 4;
        const gfx::Rect beside(red.x() - 2 * gap, red.y(), gap, red.height());
        const auto ground = HXThemeManager::defaultManager().currentTheme()->colorForConstant("MediaViewBackgroundColor");
        check(ground.has_value(), "the theme names the grid's ground");
        const auto& bitmap = *shot->bitmap();
        const double s = shot->scale();
        int far = 0, total = 0;
        for (int y = int(beside.y() * s); y < int(beside.maxY() * s); ++y)
            for (int x = int(beside.x() * s); x < int(beside.maxX() * s); ++x, ++total) {
                const auto p = bitmap.pixel(x, y);
                const int off = std::abs(p.r - int(ground->red() * 255)) + std::abs(p.g - int(ground->green() * 255)) +
                                std::abs(p.b - int(ground->blue() * 255));
                if (off > 24) ++far;
            }
        check(total > 0 && far * 20 < total, std::to_string(far) + " of " + std::to_string(total) +
                                                 " pixels beside the picture's red square are not the grid's ground");
    }

    // The viewer's back button is titled by the folder, upright and turned: the underscore and the
    // descender are drawn whole on both devices in both bars' heights.
    {
        waitForQuiet();
        const auto thumbnail = redBox(screenshot());
        tapAt({thumbnail.midX(), thumbnail.midY()});
        waitFor("1 of 1");
        settle(1);
        for (const auto orientation : {ui::DeviceOrientation::Portrait, ui::DeviceOrientation::LandscapeLeft}) {
            rotate(orientation);
            waitForQuiet();
            const std::string turn = orientation == ui::DeviceOrientation::Portrait ? "portrait" : "landscape";
            step("viewer-back-title-" + turn);
            const Element back = find("My_Trip");
            auto* button = dynamic_cast<ui::Button*>(back.view.get());
            check(button && button->titleLabel(), "the viewer's back button shows the folder");
            const auto shot = screenshot();
            const int drawn = inkRows(shot, uprightRect(back));
            const int whole = inkRows("My_Trip", *button->titleLabel()->font(), shot->scale());
            check(drawn >= whole - 1, "the viewer's back title, " + turn + ", has ink " + std::to_string(drawn) +
                                          " pixel rows tall, the text's " + std::to_string(whole));
        }
        rotate(ui::DeviceOrientation::Portrait);
        tap("My_Trip");
        waitGone("1 of 1");
    }

    // A folder inside: the phone's back button is titled by the folder below, its underscore and
    // descenders drawn whole.
    if (!pad()) {
        makeFolder(library + "/My_Trip", "Day_1");
        openFolder("Day_1");
        step("back-title");
        const Element back = find("My_Trip");
        auto* button = dynamic_cast<ui::Button*>(back.view.get());
        check(button && button->titleLabel(), "the back button shows the folder below");
        const auto shot = screenshot();
        const int drawn = inkRows(shot, back.screenRect());
        const int whole = inkRows("My_Trip", *button->titleLabel()->font(), shot->scale());
        check(drawn >= whole - 1, "the back title's ink is " + std::to_string(drawn) + " pixel rows tall, the text's " +
                                      std::to_string(whole));
    }
}

} // namespace journeys
