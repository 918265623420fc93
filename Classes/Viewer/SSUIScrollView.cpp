#include "Classes/Viewer/SSUIScrollView.h"

#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(SSUIScrollView, "SSUIScrollView", ui::ScrollView, c) { (void)c; }

void SSUIScrollView::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    if (auto p = parent()) p->scrollViewTouchesBegan(touches, event);
    ui::ScrollView::touchesBegan(touches, event);
}

void SSUIScrollView::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    if (auto p = parent()) p->scrollViewTouchesEnded(touches, event);
    ui::ScrollView::touchesEnded(touches, event);
}
