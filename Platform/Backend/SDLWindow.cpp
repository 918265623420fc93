#include "Platform/Backend/SDLWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace backend {

std::unique_ptr<SDLWindow> SDLWindow::open(std::shared_ptr<ui::Screen> screen, const char* title) {
    if (!screen) return nullptr;
    std::unique_ptr<SDLWindow> w(new SDLWindow(screen));
    gfx::Rect b = screen->bounds();
    w->pixelWidth_ = int(std::ceil(b.width() * screen->scale()));
    w->pixelHeight_ = int(std::ceil(b.height() * screen->scale()));
    // Shrink the window (not the picture) when the display is smaller than the device.
    int ww = w->pixelWidth_, wh = w->pixelHeight_;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double k = std::min({1.0, 0.95 * usable.w / ww, 0.95 * usable.h / wh});
        ww = std::max(1, int(ww * k));
        wh = std::max(1, int(wh * k));
    }
    w->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, ww, wh,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) return nullptr;
    // The picture is drawn on the CPU and only copied to the window, so SDL's software renderer
    // (without GL behind its surface: SDLBackend::start) is all it takes. A GL renderer keeps its
    // context current on the main thread, where the movie renderer makes its own GL context
    // current: on X11 that one was refused while the window's was held, and videos played black.
    // A video driver without a surface of its own (Wayland) gets SDL's choice.
    w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->sdlRenderer_) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    if (!w->sdlRenderer_) return nullptr;
    // Mouse positions arrive in the picture's pixels whatever the window's size.
    SDL_RenderSetLogicalSize(w->sdlRenderer_, w->pixelWidth_, w->pixelHeight_);
    w->texture_ = SDL_CreateTexture(w->sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    w->pixelWidth_, w->pixelHeight_);
    if (!w->texture_) return nullptr;
    w->redraw(true);
    return w;
}

SDLWindow::~SDLWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
}

ui::InterfaceOrientation SDLWindow::shownOrientation() const {
    if (screen() != ui::Screen::mainScreen()) return ui::InterfaceOrientation::Portrait;
    return ui::Application::sharedApplication().statusBarOrientation();
}

bool SDLWindow::turnTo(ui::InterfaceOrientation orientation) {
    const gfx::Rect b = screen()->bounds();
    const bool sideways = ui::isLandscape(orientation);
    const int pw = int(std::ceil(b.width() * screen()->scale())), ph = int(std::ceil(b.height() * screen()->scale()));
    const int w = sideways ? ph : pw, h = sideways ? pw : ph;
    SDL_Texture* texture = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) return false;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = texture;
    // The window keeps its scale on the display and swaps its sides.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ui::isLandscape(turned_) != sideways) SDL_SetWindowSize(window_, wh, ww);
    pixelWidth_ = w;
    pixelHeight_ = h;
    SDL_RenderSetLogicalSize(sdlRenderer_, w, h);
    turned_ = orientation;
    return true;
}

bool SDLWindow::redraw(bool force) {
    const ui::InterfaceOrientation orientation = shownOrientation();
    if (orientation != turned_) {
        if (!turnTo(orientation)) return false;
        force = true;
    }
    if (!force && !renderer_.needsRender()) return false;
    auto context = renderer_.render();
    if (!context) return false;
    gfx::Image::Ptr turned;
    cairo_surface_t* s = context->surface();
    int pictureWidth = context->pixelWidth(), pictureHeight = context->pixelHeight();
    if (orientation != ui::InterfaceOrientation::Portrait) {
        turned = ScreenRenderer::upright(context->makeImage(), orientation);
        if (!turned || !turned->bitmap()->surface()) return false;
        s = turned->bitmap()->surface();
        pictureWidth = turned->bitmap()->width();
        pictureHeight = turned->bitmap()->height();
    }
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int w = std::min(pixelWidth_, pictureWidth), h = std::min(pixelHeight_, pictureHeight);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<unsigned char*>(pixels) + std::size_t(y) * pitch,
                    data + std::size_t(y) * stride, std::size_t(w) * 4);
    SDL_UnlockTexture(texture_);
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    SDL_RenderClear(sdlRenderer_);
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(sdlRenderer_);
    return true;
}

std::vector<std::uint32_t> SDLWindow::readPixels() const {
    std::vector<std::uint32_t> out(std::size_t(pixelWidth_) * pixelHeight_);
    SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), pixelWidth_ * 4);
    return out;
}

gfx::Point SDLWindow::toPoints(int x, int y) const {
    const double k = screen()->scale();
    const gfx::Rect b = screen()->bounds();
    const double px = x / k, py = y / k;
    // From the turned picture back into the screen's (portrait) space.
    switch (turned_) {
    case ui::InterfaceOrientation::LandscapeLeft:
        return {b.width() - py, px};
    case ui::InterfaceOrientation::LandscapeRight:
        return {py, b.height() - px};
    case ui::InterfaceOrientation::PortraitUpsideDown:
        return {b.width() - px, b.height() - py};
    default:
        return {px, py};
    }
}

std::vector<gfx::Point> SDLWindow::fingers(gfx::Point p) const {
    if (!mirrored_) return {p};
    gfx::Rect b = screen()->bounds();
    return {p, {2 * b.midX() - p.x, 2 * b.midY() - p.y}};
}

void SDLWindow::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) return;
        mirrored_ = (SDL_GetModState() & KMOD_CTRL) != 0;
        input_.touchesDown(fingers(toPoints(e.button.x, e.button.y)), e.button.clicks);
        break;
    case SDL_MOUSEMOTION:
        if (input_.hasTouches() && (e.motion.state & SDL_BUTTON_LMASK))
            input_.touchesMove(fingers(toPoints(e.motion.x, e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) return;
        input_.touchesMove(fingers(toPoints(e.button.x, e.button.y)));
        input_.touchesUp();
        break;
    case SDL_TEXTINPUT:
        input_.type(e.text.text);
        break;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_BACKSPACE) input_.type("\b");
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) input_.type("\n");
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            redraw(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.touchesCancel();
        break;
    default:
        break;
    }
}

} // namespace backend
