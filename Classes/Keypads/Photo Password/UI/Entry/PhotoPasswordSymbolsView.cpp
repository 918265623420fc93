#include "Classes/Keypads/Photo Password/UI/Entry/PhotoPasswordSymbolsView.h"

#include "Classes/Model/Shapes/CircleGestureShape.h"
#include "Classes/Model/Shapes/DotGestureShape.h"
#include "Classes/Model/Shapes/LineGestureShape.h"
#include "Classes/Model/Shapes/TriangleGestureShape.h"

#include <cmath>

FND_DEFINE_CLASS(PhotoPasswordSymbolsView, "PhotoPasswordSymbolsView", ui::View, c) {}

namespace {

std::int32_t symbolType(const GestureShape* shape) {
    if (dynamic_cast<const DotGestureShape*>(shape)) return 3;
    if (dynamic_cast<const CircleGestureShape*>(shape)) return 1;
    if (dynamic_cast<const LineGestureShape*>(shape)) return 2;
    if (dynamic_cast<const TriangleGestureShape*>(shape)) return 4;
    return 0;
}

} // namespace

PhotoPasswordSymbolsView::PhotoPasswordSymbolsView(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    for (auto& symbol : symbolViews_) {
        symbol = std::make_shared<PhotoPasswordSymbolView>(ui::Rect{0, 0, kSymbolSide, kSymbolSide});
        addSubview(symbol);
    }
}

void PhotoPasswordSymbolsView::setSymbolState(const std::vector<std::shared_ptr<GestureShape>>& shapes) {
    const std::size_t drawn = std::min<std::size_t>(shapes.size(), symbolViews_.size());
    for (std::size_t i = 0; i < drawn; ++i) {
        symbolViews_[i]->stopAlternating();
        symbolViews_[i]->setType(symbolType(shapes[i].get()));
    }
    if (shapes.size() < symbolViews_.size()) {
        symbolViews_[shapes.size()]->startAlternating();
        for (std::size_t i = shapes.size() + 1; i < symbolViews_.size(); ++i) {
            symbolViews_[i]->stopAlternating();
            symbolViews_[i]->setType(0);
        }
    }
}

void PhotoPasswordSymbolsView::layoutSubviews() {
    const double w = std::round(bounds().width() / 3);
    for (std::size_t i = 0; i < symbolViews_.size(); ++i)
        symbolViews_[i]->setFrame({(w - kSymbolSide) / 2 + double(i) * w, (bounds().height() - kSymbolSide) / 2,
                                   kSymbolSide, kSymbolSide});
}
