#include "External/libraries/HXUI/HXPageControl.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UIKit/Touch.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(HXPageControl, "HXPageControl", ui::View, c) {
    c.factory();
    c.setter("setCurrentPage:", &HXPageControl::setCurrentPage);
    c.setter("setNumberOfPages:", &HXPageControl::setNumberOfPages);
    c.setter("setDotColorCurrentPage:", &HXPageControl::setDotColorCurrentPage);
    c.setter("setDotColorOtherPage:", &HXPageControl::setDotColorOtherPage);
}

namespace {
constexpr double kDot = 7;
constexpr double kGap = 8;
constexpr double kPitch = kDot + kGap;
} // namespace

HXPageControl::HXPageControl(gfx::Rect frame) : View(frame) {
    setBackgroundColor(gfx::Color::clear());
}

void HXPageControl::setCurrentPage(int page) {
    currentPage_ = std::min(std::max(page, 0), numberOfPages_ - 1);
    setNeedsDisplay();
}

void HXPageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(pages, 0);
    setCurrentPage(currentPage_);
}

gfx::Size HXPageControl::sizeForNumberOfPages(unsigned pages) {
    return {double(pages) * kPitch, 36};
}

double HXPageControl::firstDotX() const {
    const int n = numberOfPages_;
    const double width = n * kDot + (n - 1) * kGap;
    return bounds().midX() - width / 2;
}

void HXPageControl::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    (void)rect;
    if (numberOfPages_ < 1) return;
    context.setShouldAntialias(true);
    const double left = firstDotX();
    const double top = bounds().midY() - kDot / 2;
    for (int i = 0; i < numberOfPages_; ++i) {
        context.setFillColor(i == currentPage_ ? dotColorCurrentPage_ : dotColorOtherPage_);
        context.fillEllipse(gfx::Rect(left + i * kPitch, top, kDot, kDot));
    }
}

void HXPageControl::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    auto delegate = delegate_.lock();
    if (!delegate || touches.empty()) {
        View::touchesBegan(touches, event);
        return;
    }
    const gfx::Point p = touches.front()->locationInView(this);
    const double rowWidth = numberOfPages_ * kPitch;
    const double a = p.x - bounds().midX() + rowWidth / 2;
    const double b = p.y - bounds().midY() + kPitch / 2;
    if (a < 0 || a > rowWidth || b < 0 || b > kPitch) return;
    setCurrentPage(int(std::floor(a / kPitch)));
    delegate->pageControlPageDidChange(*this);
}
