#include "Classes/Info Slides/InfoSlideView.h"

#include "Classes/Info Slides/InfoSlidePageView.h"
#include "External/libraries/Core/ScreenScale.h"
#include "External/libraries/HXUI/GradientView.h"
#include "External/libraries/HXUI/HXPageControl.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/URLRequest.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/WebView.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kShadowBandHeight = 25;
constexpr double kTextLabelLines = 10;
constexpr double kHeaderLabelLines = 2;
constexpr float kDefaultFrameTime = 0.5f;
constexpr double kDoneWidth = 100;
constexpr double kDoneHeight = 40;

double infoSlideLineHeight(const ui::Label& label) {
    return label.font() ? label.font()->lineHeight() : 0;
}

// The height the label's text needs at that width, at most its number of lines.
double neededHeight(const ui::Label& label, double width) {
    if (label.text().empty() || !label.font()) return 0;
    const double h = gfx::measureText(label.text(), *label.font(), {width, gfx::kUnbounded},
                                      gfx::LineBreakMode::WordWrap)
                         .height;
    return std::min(h, infoSlideLineHeight(label) * label.numberOfLines());
}

bool isPad() {
    return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad;
}

std::string localizedOrEmpty(const fnd::Dictionary& slide, const char* key) {
    auto it = slide.find(key);
    if (it == slide.end() || !it->second.string()) return {};
    return fnd::Bundle::mainBundle()->localizedString(*it->second.string());
}

} // namespace

struct InfoSlideView::ScrollForwarder : ui::ScrollViewDelegate {
    explicit ScrollForwarder(InfoSlideView* owner) : owner(owner) {}
    void scrollViewDidScroll(ui::ScrollView& scrollView) override { owner->scrollViewDidScroll(scrollView); }
    InfoSlideView* owner; // owns the scroll view that holds this weakly
};

FND_DEFINE_CLASS(InfoSlideView, "InfoSlideView", ui::View, c) {
    c.factory();
    c.setter("setTextColor:", &InfoSlideView::setTextColor);
    c.setter("setTextShadowColor:", &InfoSlideView::setTextShadowColor);
    c.setter("setTextShadowOffset:", &InfoSlideView::setTextShadowOffset);
    c.setter("setTextFont:", &InfoSlideView::setTextFont);
    c.setter("setHeaderTextFont:", &InfoSlideView::setHeaderTextFont);
    c.setter("setContentPadding:", &InfoSlideView::setContentPadding);
    c.setter("setPageControlPadding:", &InfoSlideView::setPageControlPadding);
    c.setter("setLabelPadding:", &InfoSlideView::setLabelPadding);
    c.setter("setImagePadding:", &InfoSlideView::setImagePadding);
}

InfoSlideView::InfoSlideView(gfx::Rect frame) : View(frame) {
    // The face the slides were drawn for is not ours to ship; the system face stands in at the
    // same size.
    textFont_ = gfx::Font::systemFont(18);

    shadowView_ = std::make_shared<GradientView>();
    shadowView_->setBackgroundColor(gfx::Color::clear());
    shadowView_->setGradientStartColor(gfx::Color::rgb(0.1, 0.1, 0.1));
    shadowView_->setGradientEndColor(gfx::Color::clear());
    shadowView_->setHidden(true);
    addSubview(shadowView_);

    scrollForwarder_ = std::make_shared<ScrollForwarder>(this);
    scrollView_ = std::make_shared<ui::ScrollView>(bounds());
    scrollView_->setPagingEnabled(true);
    scrollView_->setScrollEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(scrollForwarder_);
    addSubview(scrollView_);

    pageControl_ = std::make_shared<HXPageControl>();
    addSubview(pageControl_);

    accessoryContainerView_ = std::make_shared<ui::View>();
    addSubview(accessoryContainerView_);
}

InfoSlideView::~InfoSlideView() {
    if (scrollView_) scrollView_->setDelegate({});
}

void InfoSlideView::setShadowPosition(int position) {
    shadowPosition_ = position;
    shadowView_->setHidden(position != 1);
    setNeedsLayout();
}

// Slide files -------------------------------------------------------------------------------------

void InfoSlideView::loadFromPlist(const std::string& name) {
    loadFromPlist(name, *fnd::Bundle::mainBundle());
}

void InfoSlideView::loadFromPlist(const std::string& name, const fnd::Bundle& bundle) {
    plistFile_ = name;
    auto path = bundle.pathForResource(name, "plist");
    if (!path) {
        FND_LOG_ERROR("InfoSlideView", "Slide file %s could not be found", name.c_str());
        return;
    }
    auto root = fnd::Value::readPlistFile(*path);
    if (!root || !root->dictionary()) {
        FND_LOG_ERROR("InfoSlideView", "No property list data in slide file %s", name.c_str());
        return;
    }
    const fnd::Dictionary& file = *root->dictionary();
    auto slides = file.find("slides");
    if (slides == file.end() || !slides->second.array()) {
        FND_LOG_ERROR("InfoSlideView", "No slides in slide file %s", name.c_str());
        return;
    }
    bool gloss = false;
    if (auto g = file.find("applyImageGloss"); g != file.end()) gloss = g->second.boolValue();
    for (const fnd::Value& slide : *slides->second.array())
        if (slide.dictionary()) addSlide(*slide.dictionary(), gloss);
}

void InfoSlideView::addSlide(const fnd::Dictionary& slide, bool gloss) {
    auto get = [&](const char* key) -> const fnd::Value* {
        auto it = slide.find(key);
        return it == slide.end() ? nullptr : &it->second;
    };
    if (const fnd::Value* url = get("url"); url && url->string()) {
        auto web = std::make_shared<ui::WebView>();
        web->scrollView()->setScrollEnabled(false);
        web->scrollView()->setBackgroundColor(gfx::Color::clear());
        web->setScalesPageToFit(false);
        web->setBackgroundColor(gfx::Color::clear());
        web->setOpaque(false);
        web->loadRequest(fnd::URLRequest(fnd::URL::parse(*url->string())));
        addPage(web);
        return;
    }
    const std::string text = localizedOrEmpty(slide, "text");
    const std::string header = localizedOrEmpty(slide, "header");
    if (const fnd::Value* image = get("image"); image && image->string()) {
        auto page = InfoSlidePageView::pageWithImageName(*image->string(), text, header, 0, gloss);
        page->setImageAlignment(imageAlignment_);
        addPage(page);
        return;
    }
    if (const fnd::Value* images = get("images"); images && images->array()) {
        std::vector<std::string> names;
        for (const fnd::Value& n : *images->array())
            if (n.string()) names.push_back(*n.string());
        auto page = std::make_shared<InfoSlidePageView>(gfx::Rect(), std::move(names), text, header, 0, gloss);
        const fnd::Value* fade = get("animationTransitionFade");
        page->setAnimationFade(fade && fade->boolValue());
        float frameTime = 0;
        if (const fnd::Value* t = get("animationFrameTime")) frameTime = float(t->doubleValue());
        page->setAnimationFrameTime(frameTime > 0 ? frameTime : kDefaultFrameTime);
        page->setImageAlignment(imageAlignment_);
        addPage(page);
        return;
    }
    FND_LOG_WARNING("InfoSlideView", "A slide of %s has no url, image or images", plistFile_.c_str());
}

// Pages -------------------------------------------------------------------------------------------

void InfoSlideView::addPage(const ui::View::Ptr& page, const ui::View::Ptr& accessoryView) {
    if (!page) return;
    pages_.push_back(page);
    scrollView_->addSubview(page);
    auto info = std::dynamic_pointer_cast<InfoSlidePageView>(page);

    std::shared_ptr<ui::Label> text, header;
    if (labelStyle_ != 0) {
        if (info) {
            text = info->label();
            text->setText(info->text());
            header = info->headerLabel();
            header->setText(info->headerText());
        }
    } else {
        const gfx::Rect frame(0, 0, bounds().width(), 100);
        text = std::make_shared<ui::Label>(frame);
        text->setFont(headerTextFont_);
        if (headerTextColor_) text->setTextColor(*headerTextColor_);
        addSubview(text);
        pageLabels_.push_back(text);
        if (showPageHeader_) {
            header = std::make_shared<ui::Label>(frame);
            header->setFont(headerTextFont_);
            if (headerTextColor_) header->setTextColor(*headerTextColor_);
            addSubview(header);
            pageHeaderLabels_.push_back(header);
        }
        if (accessoryView) {
            pageAccessoryViews_.push_back(accessoryView);
            accessoryContainerView_->addSubview(accessoryView);
        }
    }
    if (info) styleLabels(page, text, header);
    else {
        if (text) text->setBackgroundColor(gfx::Color::clear());
        if (header) header->setBackgroundColor(gfx::Color::clear());
    }
    setNeedsLayout();
}

void InfoSlideView::styleLabels(const ui::View::Ptr& page, const std::shared_ptr<ui::Label>& text,
                                const std::shared_ptr<ui::Label>& header) {
    auto info = std::static_pointer_cast<InfoSlidePageView>(page);
    if (text) {
        text->setText(info->text());
        text->setFont(textFont_);
        text->setTextAlignment(ui::TextAlignment::Center);
        text->setTextColor(textColor_);
        text->setShadowColor(textShadowColor_);
        text->setShadowOffset(textShadowOffset_);
        text->setBackgroundColor(gfx::Color::clear());
        text->setNumberOfLines(int(kTextLabelLines));
        text->setLineBreakMode(ui::LineBreakMode::WordWrap);
    }
    if (header) {
        header->setNumberOfLines(int(kHeaderLabelLines));
        header->setText(info->headerText());
        header->setFont(headerTextFont_);
        header->setTextAlignment(ui::TextAlignment::Center);
        if (headerTextColor_) header->setTextColor(*headerTextColor_);
        header->setShadowColor(textShadowColor_);
        header->setShadowOffset(textShadowOffset_);
        header->setBackgroundColor(gfx::Color::clear());
        header->setLineBreakMode(ui::LineBreakMode::WordWrap);
    }
}

// Layout ------------------------------------------------------------------------------------------

void InfoSlideView::layoutSubviews() {
    if (fullscreenContainerView_) {
        if (auto host = fullscreenContainerView_->superview()) fullscreenContainerView_->setFrame(host->bounds());
    }
    const gfx::Rect B = bounds();
    const double W = frame().width();
    const gfx::EdgeInsets& cp = contentPadding_;

    const double a = B.height() * accessoryContainerViewHeightPercent_;
    const double g = B.height() - a;
    accessoryContainerView_->setFrame(gfx::integral(gfx::Rect(0, g, B.width(), a)));
    for (const auto& accessory : pageAccessoryViews_) {
        const gfx::Size s = accessory->bounds().size;
        accessory->setFrame(gfx::Rect((B.width() - s.width) * 0.5, (a - s.height) * 0.5, s.width, s.height));
    }

    const int p = int(std::lround(currentPageFloat()));

    if (shadowPosition_ == 1) shadowView_->setFrame(gfx::Rect(0, 0, B.width(), kShadowBandHeight));

    pageControl_->setNumberOfPages(int(pages_.size()));
    // A page scrolled to before the first layout (the chooser opening on the theme in use) was
    // refused by dots that did not know their number yet.
    pageControl_->setCurrentPage(currentPage_);
    pageControl_->setHidden(pages_.size() < 2);
    const gfx::Size dots = pageControl_->sizeForNumberOfPages(unsigned(pages_.size()));
    pageControl_->setFrame(gfx::integral(gfx::Rect(W / 2 - dots.width / 2 + pageControlPadding_.left,
                                                   g - dots.height - pageControlPadding_.bottom + pageControlPadding_.top,
                                                   dots.width, dots.height)));

    for (std::size_t k = 0; k < pages_.size(); ++k) {
        pages_[k]->setFrame(gfx::Rect(double(k) * W + cp.left, cp.top, W - cp.left - cp.right,
                                      g - kPageControlRoom - cp.top - cp.bottom));
        if (auto info = std::dynamic_pointer_cast<InfoSlidePageView>(pages_[k])) info->prepareForDisplay();
    }

    if (labelStyle_ == 0 && !pageLabels_.empty()) {
        const ui::Label& first = *pageLabels_.front();
        const double firstLine = infoSlideLineHeight(first);
        const double width = B.width() - cp.left - cp.right;
        double y = firstLine;
        double tallestHeader = 0;
        bool placedHeader = false;
        for (const auto& header : pageHeaderLabels_) {
            if (header->text().empty()) continue;
            if (!showPageHeader_) break;
            const double h = neededHeight(*header, B.width());
            header->setFrame(gfx::integral(
                gfx::Rect(labelPadding_.left + cp.left, y + cp.top + labelPadding_.top, width, h)));
            tallestHeader = std::max(tallestHeader, h);
            placedHeader = true;
        }
        if (placedHeader) y += tallestHeader + firstLine;
        double T = 0;
        for (const auto& text : pageLabels_) {
            const double h = neededHeight(*text, width);
            text->setFrame(gfx::integral(gfx::Rect(cp.left, y + cp.top, width, h)));
            const double line = infoSlideLineHeight(*text);
            const double x = text->font() ? text->font()->xHeight() : 0;
            T = std::max(T, text->frame().height() + line + x);
        }
        for (const auto& page : pages_) {
            if (auto info = std::dynamic_pointer_cast<InfoSlidePageView>(page)) {
                info->setImagePaddingY(float(T + imagePadding_.top));
                info->setNeedsLayout();
                info->layoutIfNeeded();
            }
        }
    }

    scrollToIndex(p, false);
    if (scrollViewPageSize_.width != 0) {
        scrollView_->setClipsToBounds(false);
        scrollView_->setFrame(gfx::Rect((B.width() - scrollViewPageSize_.width) * 0.5, 0, scrollViewPageSize_.width,
                                        B.height()));
    } else {
        scrollView_->setFrame(B);
    }
    scrollView_->setContentSize(gfx::Size{W * double(pages_.size()), g});

    // The page in view turns its frames; page 0 included, which no scroll announces at first.
    if (currentPage_ >= 0 && std::size_t(currentPage_) < pages_.size()) {
        if (auto info = std::dynamic_pointer_cast<InfoSlidePageView>(pages_[std::size_t(currentPage_)]))
            info->pageDidAppear();
    }
    updateAlpha();
    View::layoutSubviews();
    scrollToIndex(p, false);
}

void InfoSlideView::scrollToIndex(int index, bool animated) {
    scrollView_->setContentOffset(gfx::Point{double(index) * scrollView_->bounds().width(), 0}, animated);
}

float InfoSlideView::currentPageFloat() const {
    const double width = scrollView_->bounds().width();
    if (width <= 0) return 0;
    return float(scrollView_->contentOffset().x / width);
}

void InfoSlideView::scrollViewDidScroll(ui::ScrollView&) {
    const int r = int(std::lround(currentPageFloat()));
    if (r != currentPage_) {
        if (currentPage_ >= 0 && std::size_t(currentPage_) < pages_.size()) {
            if (auto info = std::dynamic_pointer_cast<InfoSlidePageView>(pages_[std::size_t(currentPage_)]))
                info->pageDidDisappear();
        }
        pageControl_->setCurrentPage(r);
        currentPage_ = r;
        if (auto d = delegate_.lock()) d->infoSlideChangedPage(r);
        if (r >= 0 && std::size_t(r) < pages_.size()) {
            if (auto info = std::dynamic_pointer_cast<InfoSlidePageView>(pages_[std::size_t(r)])) info->pageDidAppear();
        }
    }
    if (labelStyle_ == 0) updateAlpha();
}

void InfoSlideView::updateAlpha() {
    if (pageLabels_.empty()) return;
    const double f = currentPageFloat();
    for (std::size_t i = 0; i < pageLabels_.size(); ++i) {
        const double d = std::abs(f - double(i));
        const double textAlpha = std::clamp(1 - 2 * d, 0.0, 1.0);
        if (pageLabels_[i]->alpha() != textAlpha) pageLabels_[i]->setAlpha(textAlpha);
        if (i < pageHeaderLabels_.size() && pageHeaderLabels_[i]->alpha() != textAlpha)
            pageHeaderLabels_[i]->setAlpha(textAlpha);
        if (i < pageAccessoryViews_.size()) {
            const auto& accessory = pageAccessoryViews_[i];
            const double alpha = std::clamp(1 - 4 * d, 0.0, 1.0);
            accessory->setAlpha(alpha);
            // Only a part-faded accessory is drawn through a bitmap of its own.
            const bool partly = alpha > 0 && alpha < 1;
            accessory->layer()->setShouldRasterize(partly);
            if (partly) accessory->layer()->setRasterizationScale(ScreenScale());
        }
    }
}

ui::View::Ptr InfoSlideView::hitTest(gfx::Point point, const ui::Event* event) {
    if (scrollViewPageSize_.width != 0) {
        // Swipes beside the narrow strip page it too.
        if (!pointInside(point, event) || isHidden() || !isUserInteractionEnabled()) return nullptr;
        return scrollView_;
    }
    return View::hitTest(point, event);
}

// Full screen -------------------------------------------------------------------------------------

void InfoSlideView::showFullscreenInView(const ui::View::Ptr& given, std::optional<std::string> header) {
    selfRetainer_ = sharedSelf<InfoSlideView>();
    labelStyle_ = 0;

    ui::View::Ptr host = given;
    if (!host) {
        auto windows = ui::Application::sharedApplication().windows();
        if (!windows.empty() && windows.front()->rootViewController())
            host = windows.front()->rootViewController()->view();
    }
    if (!host) {
        FND_LOG_ERROR("InfoSlideView", "No screen to show the slides over");
        selfRetainer_.reset();
        return;
    }
    const bool pad = isPad();
    auto container = std::make_shared<ui::View>(host->bounds());
    container->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    host->addSubview(container);
    fullscreenContainerView_ = container;
    auto dim = std::make_shared<ui::View>(container->bounds());
    dim->setBackgroundColor(gfx::Color::black());
    dim->setAlpha(0.75);
    dim->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    container->addSubview(dim);

    if (header) {
        fullscreenTitleLabel_ = std::make_shared<ui::Label>();
        fullscreenTitleLabel_->setTextColor(gfx::Color::whiteColor());
        fullscreenTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
        fullscreenTitleLabel_->setFont(gfx::Font::boldSystemFont(20));
        fullscreenTitleLabel_->setText(*header);
        fullscreenTitleLabel_->setBackgroundColor(gfx::Color::clear());
        fullscreenTitleLabel_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin |
                                                   ui::ViewAutoresizingFlexibleRightMargin);
        container->addSubview(fullscreenTitleLabel_);
    }

    setFrame(container->bounds());
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    setUserInteractionEnabled(true);
    const double H = container->bounds().height();
    contentPadding_ = pad ? gfx::EdgeInsets{0.2 * H, 0.1 * H, 0.2 * H, 0.1 * H}
                          : gfx::EdgeInsets{0.15 * H, 0.05 * H, 0.15 * H, 0.05 * H};
    pageControlPadding_ = gfx::EdgeInsets{0, 0, pad ? 0.15 * H : 0.14 * H, 0};
    container->addSubview(sharedSelf<InfoSlideView>());

    headerTextColor_ = gfx::Color::whiteColor();
    textShadowColor_ = gfx::Color::black();
    textColor_ = gfx::Color::whiteColor();
    textFont_ = gfx::Font::systemFont(pad ? 20 : 12);
    headerTextFont_ = gfx::Font::boldSystemFont(pad ? 20 : 14);
    pageControl_->setDotColorCurrentPage(gfx::Color::whiteColor());
    for (const auto& page : pages_) {
        auto info = std::dynamic_pointer_cast<InfoSlidePageView>(page);
        if (!info) continue;
        info->headerLabel()->setTextColor(*headerTextColor_);
        info->label()->setTextColor(textColor_);
        info->label()->setShadowColor(textShadowColor_);
        info->label()->setFont(textFont_);
        auto& picture = info->imageView()->layer();
        picture->setShadowOffset(gfx::Size{0, 0});
        picture->setBorderColor(gfx::Color::whiteColor());
        picture->setBorderWidth(1);
        picture->setCornerRadius(10);
    }
    for (const auto& label : pageLabels_) {
        label->setTextColor(textColor_);
        label->setShadowColor(textShadowColor_);
        label->setFont(textFont_);
    }
    for (const auto& label : pageHeaderLabels_) {
        label->setTextColor(*headerTextColor_);
        label->setShadowColor(textShadowColor_);
        label->setFont(headerTextFont_);
    }

    const gfx::Rect B = bounds();
    doneButton_ = std::make_shared<ui::Button>();
    doneButton_->setTitle(fnd::localized("Done"), ui::ControlStateNormal);
    doneButton_->setBackgroundColor(gfx::Color(0, 0, 0, 0.25));
    doneButton_->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    doneButton_->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
    doneButton_->layer()->setBorderColor(gfx::Color::whiteColor());
    doneButton_->layer()->setBorderWidth(1);
    doneButton_->layer()->setCornerRadius(20);
    doneButton_->addTarget(sharedSelf<InfoSlideView>(), fnd::Selector("actionCloseFullscreen:"),
                           &InfoSlideView::actionCloseFullscreen, ui::ControlEventTouchUpInside);
    doneButton_->setFrame(gfx::integral(gfx::Rect((B.width() - kDoneWidth) * 0.5,
                                                  B.height() - B.height() * (pad ? 0.1 : 0.125), kDoneWidth,
                                                  kDoneHeight)));
    addSubview(doneButton_);

    if (fullscreenTitleLabel_) {
        const double line = fullscreenTitleLabel_->font()->lineHeight();
        fullscreenTitleLabel_->setFrame(gfx::integral(gfx::Rect(0, contentPadding_.top - line, B.width(), line)));
    }

    container->setAlpha(0);
    container->setTransform(gfx::AffineTransform::makeScale(kFullscreenStartScale, kFullscreenStartScale));
    setNeedsLayout();
    layoutIfNeeded();
    View::animateWithDuration(kFullscreenAnimationDuration, [container] {
        container->setAlpha(1);
        container->setTransform(gfx::AffineTransform());
    });
}

void InfoSlideView::actionCloseFullscreen() {
    auto container = fullscreenContainerView_;
    if (!container) return;
    auto self = sharedSelf<InfoSlideView>();
    View::animateWithDuration(
        kFullscreenAnimationDuration,
        [container] {
            container->setAlpha(0);
            container->setTransform(gfx::AffineTransform::makeScale(kFullscreenStartScale, kFullscreenStartScale));
        },
        [self, container](bool) {
            if (auto d = self->delegate_.lock()) d->infoSlideClosed();
            self->fullscreenContainerView_.reset();
            container->removeFromSuperview();
            self->selfRetainer_.reset();
        });
}

void InfoSlideView::pushWithNavigationController(const std::shared_ptr<ui::NavigationController>& navigation,
                                                 const std::string& slide) {
    if (!navigation) return;
    gfx::Rect frame;
    if (auto visible = navigation->visibleViewController()) frame = visible->view()->bounds();
    auto slides = std::make_shared<InfoSlideView>(frame);
    slides->setImageAlignment(0);
    slides->setUserInteractionEnabled(true);
    slides->setBackgroundColor(gfx::Color::black());
    slides->setTextColor(gfx::Color::whiteColor());
    slides->setTextShadowColor(gfx::Color::white(1.0 / 3));
    slides->setShadowPosition(0);
    slides->setTextShadowOffset(gfx::Size{0, 1});
    slides->loadFromPlist(slide);
    slides->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);

    auto screen = std::make_shared<ui::ViewController>();
    screen->setView(slides);
    screen->setTitle(fnd::localized("Help"));
    navigation->navigationBar()->setTranslucent(false);
    navigation->pushViewController(screen, true);
}
