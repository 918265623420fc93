#include "Platform/Backend/ScreenRenderer.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Graphics/Animation.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/LayerRenderer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/StatusBar.h"
#include "Platform/UIKit/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace backend {

ScreenRenderer::ScreenRenderer(std::shared_ptr<ui::Screen> screen)
    : screen_(screen ? std::move(screen) : ui::Screen::mainScreen()) {}

std::string ScreenRenderer::statusBarState() const {
    if (screen_ != ui::Screen::mainScreen()) return {};
    const auto& app = ui::Application::sharedApplication();
    const gfx::Rect f = app.statusBarFrame();
    std::string s = ui::StatusBar::timeText();
    for (double v : {f.x(), f.y(), f.width(), f.height()})
        s += ' ' + std::to_string(v);
    s += ' ' + std::to_string(int(app.statusBarOrientation())) + ' ' + std::to_string(int(app.statusBarStyle()));
    return s;
}

std::shared_ptr<gfx::Context> ScreenRenderer::render() {
    const gfx::Rect b = screen_->bounds();
    const double scale = screen_->scale();
    const int pw = int(std::ceil(b.width() * scale - 1e-6)), ph = int(std::ceil(b.height() * scale - 1e-6));
    if (!frame_ || frame_->pixelWidth() != pw || frame_->pixelHeight() != ph || frame_->scale() != scale) {
        frame_ = gfx::Context::makeImage(b.size, true, scale);
        damage_.reset();
        if (!frame_) return nullptr;
        frameSurfaceRefs_ = cairo_surface_get_reference_count(frame_->surface());
    } else if (frame_.use_count() > 1 ||
               cairo_surface_get_reference_count(frame_->surface()) > frameSurfaceRefs_) {
        // The caller kept the last picture (the drawing, or a picture of it): draw on a copy of it.
        auto copy = gfx::Context::makeImage(b.size, true, scale);
        if (!copy) return nullptr;
        cairo_surface_t* from = frame_->surface();
        cairo_surface_t* to = copy->surface();
        cairo_surface_flush(from);
        cairo_surface_flush(to);
        const int fs = cairo_image_surface_get_stride(from), ts = cairo_image_surface_get_stride(to);
        for (int y = 0; y < ph; ++y)
            std::memcpy(cairo_image_surface_get_data(to) + std::size_t(y) * ts,
                        cairo_image_surface_get_data(from) + std::size_t(y) * fs, std::size_t(std::min(fs, ts)));
        cairo_surface_mark_dirty(to);
        frame_ = std::move(copy);
        frameSurfaceRefs_ = cairo_surface_get_reference_count(frame_->surface());
    }

    std::vector<std::shared_ptr<ui::Window>> windows;
    for (const auto& window : ui::Application::sharedApplication().windows()) {
        if (window->isHidden() || window->screen() != screen_) continue;
        window->layoutIfNeeded();
        windows.push_back(window);
    }
    damage_.begin(fnd::Clock::now());
    for (const auto& window : windows)
        gfx::LayerRenderer(*frame_, true, &damage_).surveyLayer(*window->layer());
    const gfx::Rect limit(0, 0, pw, ph);
    std::vector<gfx::Rect> rects = damage_.finish(limit);
    const double brightness = backlight();
    if (brightness != drawnBrightness_) {
        // The whole screen dims or lights up.
        rects = {limit};
        drawnBrightness_ = brightness;
    }
    const bool whole = rects.size() == 1 && rects.front() == limit;
    const std::string bar = statusBarState();
    const gfx::Rect barFrame = ui::Application::sharedApplication().statusBarFrame();
    if (!whole && bar != drawnStatusBar_) {
        // The bar moved, turned or shows another minute: its old and new strips.
        for (const gfx::Rect& f : {drawnStatusBarFrame_, barFrame})
            if (!gfx::isNull(f) && !f.isEmpty())
                rects.push_back(gfx::integral(gfx::Rect(f.x() * scale, f.y() * scale, f.width() * scale, f.height() * scale)));
    }
    drawnStatusBarFrame_ = barFrame;
    drawnStatusBar_ = bar;
    renderedChanges_ = gfx::Layer::changeCount();
    renderedTime_ = ui::StatusBar::timeText();
    if (rects.empty()) return frame_;
    ++drawings_;

    gfx::Context& context = *frame_;
    context.save();
    if (!whole) {
        cairo_t* cr = context.cairo();
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        for (const gfx::Rect& r : rects)
            cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        cairo_restore(cr); // the path stays, in device pixels
        cairo_clip(cr);
    }
    // The screen is black where no window paints it opaquely; under an opaque window the fill
    // would only be painted over.
    {
        std::vector<gfx::Rect> opaque;
        for (const auto& window : windows)
            gfx::LayerRenderer(context, true, &damage_).opaqueBoxes(*window->layer(), opaque);
        cairo_region_t* black = cairo_region_create();
        for (const gfx::Rect& r : whole ? std::vector<gfx::Rect>{limit} : rects) {
            const gfx::Rect px = gfx::integral(r);
            const cairo_rectangle_int_t box{int(px.x()), int(px.y()), int(px.width()), int(px.height())};
            cairo_region_union_rectangle(black, &box);
        }
        for (const gfx::Rect& r : opaque) {
            const cairo_rectangle_int_t box{int(r.x()), int(r.y()), int(r.width()), int(r.height())};
            cairo_region_subtract_rectangle(black, &box);
        }
        cairo_t* cr = context.cairo();
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        for (int i = 0, n = cairo_region_num_rectangles(black); i < n; ++i) {
            cairo_rectangle_int_t box;
            cairo_region_get_rectangle(black, i, &box);
            cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_region_destroy(black);
    }
    for (const auto& window : windows)
        gfx::LayerRenderer(context, true, &damage_).renderLayer(*window->layer());
    // The status bar lies over every window of the device's own screen; drawn only where the
    // picture changes.
    if (screen_ == ui::Screen::mainScreen()) {
        const gfx::Rect barPixels = gfx::integral(
            gfx::Rect(barFrame.x() * scale, barFrame.y() * scale, barFrame.width() * scale, barFrame.height() * scale));
        const bool barChanged = whole || std::any_of(rects.begin(), rects.end(), [&](const gfx::Rect& r) {
                                    return gfx::intersects(r, barPixels);
                                });
        if (barChanged) ui::StatusBar::draw(context);
    }
    // The backlight: below full brightness everything on the screen, the status bar too, is
    // darker; even the lowest setting leaves the picture faintly readable, as a panel does.
    if (brightness < 1) {
        context.setFillColor(gfx::Color(0, 0, 0, (1 - brightness) * kDimmestShade));
        context.fillRect(b);
    }
    context.restore();
    return frame_;
}

gfx::Image::Ptr ScreenRenderer::renderImage() {
    auto context = render();
    if (!context) return nullptr;
    cairo_surface_t* surface = context->surface();
    cairo_surface_flush(surface);
    auto bitmap = gfx::Bitmap::adopt(cairo_surface_reference(surface), context->layout());
    return gfx::Image::make(std::move(bitmap), context->isImageContext() ? context->scale() : 1);
}

gfx::Image::Ptr ScreenRenderer::upright(const gfx::Image::Ptr& picture, ui::InterfaceOrientation orientation) {
    if (!picture || orientation == ui::InterfaceOrientation::Portrait) return picture;
    const auto& from = *picture->bitmap();
    const int w = from.width(), h = from.height();
    const bool sideways = orientation != ui::InterfaceOrientation::PortraitUpsideDown;
    auto to = gfx::Bitmap::make(sideways ? h : w, sideways ? w : h, from.layout());
    const auto* src = from.surface() ? cairo_image_surface_get_data(from.surface()) : nullptr;
    if (!src) return picture;
    cairo_surface_flush(from.surface());
    const int srcStride = cairo_image_surface_get_stride(from.surface());
    std::uint8_t* dst = to->mutableData();
    const int dstStride = to->stride();
    // The interface turned a quarter clockwise (landscape left) comes back a quarter the other
    // way, and the reverse for landscape right. Source pixel (x, y) lands at
    //   landscape left:  (y, w - 1 - x)      landscape right: (h - 1 - y, x)
    //   upside down:     (w - 1 - x, h - 1 - y)
    // so along a source row the destination moves by one fixed step: up or down a row for the
    // quarter turns, back a pixel upside down. A quarter turn writes a source row down a column:
    // done a tile at a time, the rows written stay in the cache (row by row over a whole iPad
    // screen, every pixel written met a new cache line).
    const std::ptrdiff_t row = dstStride, pixel = 4;
    std::ptrdiff_t step, atX0Y0, perY;
    switch (orientation) {
    case ui::InterfaceOrientation::LandscapeLeft:
        step = -row, atX0Y0 = std::ptrdiff_t(w - 1) * row, perY = pixel;
        break;
    case ui::InterfaceOrientation::LandscapeRight:
        step = row, atX0Y0 = std::ptrdiff_t(h - 1) * pixel, perY = -pixel;
        break;
    default:
        step = -pixel, atX0Y0 = std::ptrdiff_t(h - 1) * row + std::ptrdiff_t(w - 1) * pixel, perY = -row;
        break;
    }
    constexpr int kTile = 64;
    for (int y0 = 0; y0 < h; y0 += kTile) {
        const int y1 = std::min(h, y0 + kTile);
        for (int x0 = 0; x0 < w; x0 += kTile) {
            const int x1 = std::min(w, x0 + kTile);
            for (int y = y0; y < y1; ++y) {
                const auto* in = reinterpret_cast<const std::uint32_t*>(src + std::size_t(y) * srcStride);
                std::ptrdiff_t at = atX0Y0 + perY * y + step * x0;
                for (int x = x0; x < x1; ++x, at += step)
                    std::memcpy(dst + at, in + x, sizeof(std::uint32_t));
            }
        }
    }
    to->markDirty();
    return gfx::Image::make(to, picture->scale());
}

double ScreenRenderer::backlight() const {
    // An external display keeps its own brightness, out of the device's reach.
    return screen_ == ui::Screen::mainScreen() ? screen_->brightness() : 1;
}

bool ScreenRenderer::needsRender() const {
    return gfx::Layer::changeCount() != renderedChanges_ || gfx::Animation::runningCount() > 0 ||
           backlight() != drawnBrightness_ ||
           ui::StatusBar::timeText() != renderedTime_;
}

} // namespace backend
