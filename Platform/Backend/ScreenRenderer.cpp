#include "Platform/Backend/ScreenRenderer.h"

#include "Platform/Graphics/Animation.h"
#include "Platform/Graphics/LayerRenderer.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/StatusBar.h"
#include "Platform/UIKit/Window.h"

namespace backend {

ScreenRenderer::ScreenRenderer(std::shared_ptr<ui::Screen> screen)
    : screen_(screen ? std::move(screen) : ui::Screen::mainScreen()) {}

std::shared_ptr<gfx::Context> ScreenRenderer::render() {
    gfx::Rect b = screen_->bounds();
    auto context = gfx::Context::makeImage(b.size, true, screen_->scale());
    if (!context) return nullptr;
    context->setFillColor(gfx::Color::black());
    context->fillRect(b);
    for (const auto& window : ui::Application::sharedApplication().windows()) {
        if (window->isHidden() || window->screen() != screen_) continue;
        window->layoutIfNeeded();
        gfx::LayerRenderer(*context, true).renderLayer(*window->layer());
    }
    // The status bar lies over every window of the device's own screen.
    if (screen_ == ui::Screen::mainScreen()) ui::StatusBar::draw(*context);
    renderedChanges_ = gfx::Layer::changeCount();
    renderedTime_ = ui::StatusBar::timeText();
    return context;
}

bool ScreenRenderer::needsRender() const {
    return gfx::Layer::changeCount() != renderedChanges_ || gfx::Animation::runningCount() > 0 ||
           ui::StatusBar::timeText() != renderedTime_;
}

} // namespace backend
