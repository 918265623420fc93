#include "Classes/Browsing/GridBackgroundDecorationLayoutAttributes.h"

FND_DEFINE_CLASS(GridBackgroundDecorationLayoutAttributes, "GridBackgroundDecorationLayoutAttributes",
                 ui::CollectionViewLayoutAttributes, c) {
    c.factory();
}

ui::CollectionViewLayoutAttributes::Ptr GridBackgroundDecorationLayoutAttributes::copy() const {
    auto c = std::make_shared<GridBackgroundDecorationLayoutAttributes>();
    c->assign(*this);
    return c;
}
