#include "Classes/Viewer/TVRootViewController.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"

FND_DEFINE_CLASS(TVRootViewController, "TVRootViewController", ui::ViewController, c) {}

TVRootViewController::TVRootViewController() = default;
TVRootViewController::~TVRootViewController() = default;

void TVRootViewController::loadView() {
    auto view = std::make_shared<ui::View>();
    view->setBackgroundColor(ui::look::color("BackgroundColor"));
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    auto label = std::make_shared<ui::Label>();
    label->setText("Tamblor");
    label->setFont(gfx::Font::boldSystemFont(ui::look::metric("TypeSizeTitle") * 2));
    label->setTextColor(ui::look::color("SecondaryTextColor"));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view->addSubview(label);
    setView(view);
}

void TVRootViewController::show() {
    view()->setHidden(false);
    for (const auto& sub : view()->subviews()) sub->setFrame(view()->bounds());
    showing_ = true;
}
