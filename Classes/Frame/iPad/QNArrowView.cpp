#include "Classes/Frame/iPad/QNArrowView.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(QNArrowView, "QNArrowView", ui::ImageView, c) {
    c.factory();
    c.setter("setAnimationType:", &QNArrowView::setAnimationType);
    c.setter("setViewOffset:", &QNArrowView::setViewOffset);
    c.setter("setViewSuperviewType:", &QNArrowView::setViewSuperviewType);
}

QNArrowView::QNArrowView(gfx::Rect frame) : ui::ImageView(frame) { setUserInteractionEnabled(false); }
