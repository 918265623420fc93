#include "External/libraries/HXUI/UIView+HXUIViewRender.h"

#include "External/libraries/HXUI/UIImage+HXUIImageCrop.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <cmath>

gfx::Image::Ptr renderToImage(const ui::View& view) {
    auto context = gfx::Context::makeImage(view.frame().size, false, ui::Screen::mainScreen()->scale());
    if (!context) return nullptr;
    view.layer()->renderInContext(*context);
    return context->makeImage();
}

gfx::Image::Ptr renderToImageAsSubrectOfWindow(const ui::View& view) {
    auto windows = ui::Application::sharedApplication().windows();
    if (windows.empty()) return nullptr;
    auto controller = windows.front()->rootViewController();
    if (!controller || !controller->isViewLoaded()) return nullptr;
    ui::View::Ptr root = controller->view();
    // The root view's size as turned by its transform.
    gfx::Size s = root->frame().size;
    gfx::AffineTransform t = root->transform();
    gfx::Size turned{std::abs(s.width * t.a + s.height * t.c), std::abs(s.width * t.b + s.height * t.d)};
    auto context = gfx::Context::makeImage(turned, false, ui::Screen::mainScreen()->scale());
    if (!context) return nullptr;
    root->layer()->renderInContext(*context);
    auto whole = context->makeImage();
    if (!whole) return nullptr;
    return cropToRect(*whole, view.convertRectToView(view.bounds(), root.get()));
}
