#include "Classes/Import/UINavigationBar+CustomNavBar.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/NavigationBarDrawing.h"

namespace CustomNavBar {

void drawRect(ui::NavigationBar& bar, gfx::Context& context, const fnd::Rect&) {
    auto image = gfx::Image::named("import-bg.png");
    if (!image) return;
    const fnd::Rect whole{0, 0, bar.frame().width(), bar.frame().height()};
    if (bar.isTranslucent()) image->draw(context, whole, gfx::BlendMode::Normal, 0.8);
    else image->draw(context, whole);
}

namespace {

// A category takes effect when the program loads.
[[maybe_unused]] const bool installed = [] {
    ui::NavigationBarDrawing::setHook(&drawRect);
    return true;
}();

} // namespace

} // namespace CustomNavBar
