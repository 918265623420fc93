#include "Classes/Info Slides/InfoSlidePageView.h"

#include "External/libraries/Core/ScreenScale.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Graphics/Text.h"

#include <atomic>
#include <cmath>

namespace {

constexpr double kPictureTop = 100;
constexpr double kUnboundedHeight = 10000;
// Below this many square points a picture is not worth showing.
constexpr double kSmallestPictureArea = 400;

gfx::Size textSize(const std::string& text, const gfx::Font::Ptr& font, double width) {
    if (text.empty() || !font) return {0, 0};
    return gfx::measureText(text, *font, {width, kUnboundedHeight}, gfx::LineBreakMode::WordWrap);
}

double lineHeight(const ui::Label& label) {
    return label.font() ? label.font()->lineHeight() : 0;
}

// Collects a body up to a bound on the loading thread's own run loop.
class BoundedReader : public fnd::URLConnectionDelegate {
public:
    explicit BoundedReader(std::size_t limit) : limit_(limit) {}

    void didReceiveResponse(fnd::URLConnection&, const fnd::HTTPURLResponse& response) override {
        status_ = response.statusCode();
    }
    void didReceiveData(fnd::URLConnection& connection, const fnd::Data& data) override {
        if (body_.size() + data.size() > limit_) {
            tooLarge_ = true;
            connection.cancel();
            done_ = true;
            return;
        }
        body_.insert(body_.end(), data.begin(), data.end());
    }
    void didFinishLoading(fnd::URLConnection&) override {
        ok_ = status_ == 0 || (status_ >= 200 && status_ < 300);
        done_ = true;
    }
    void didFailWithError(fnd::URLConnection&, const fnd::URLError&) override { done_ = true; }

    bool done() const { return done_; }
    bool ok() const { return ok_ && !tooLarge_; }
    bool tooLarge() const { return tooLarge_; }
    fnd::Data& body() { return body_; }

private:
    std::size_t limit_;
    fnd::Data body_;
    int status_ = 0;
    bool done_ = false;
    bool ok_ = false;
    bool tooLarge_ = false;
};

} // namespace

FND_DEFINE_CLASS(InfoSlidePageView, "InfoSlidePageView", ui::View, c) {
    c.factory();
}

std::shared_ptr<InfoSlidePageView> InfoSlidePageView::pageWithImage(gfx::Image::Ptr image, const std::string& text,
                                                                    const std::string& headerText, std::any userInfo,
                                                                    bool includeGloss) {
    return std::make_shared<InfoSlidePageView>(gfx::Rect(), std::move(image), text, headerText, std::move(userInfo),
                                               includeGloss);
}

std::shared_ptr<InfoSlidePageView> InfoSlidePageView::pageWithImageName(const std::string& imageName,
                                                                        const std::string& text,
                                                                        const std::string& headerText) {
    return std::make_shared<InfoSlidePageView>(gfx::Rect(), imageName, text, headerText);
}

std::shared_ptr<InfoSlidePageView> InfoSlidePageView::pageWithImageName(const std::string& imageName,
                                                                        const std::string& text,
                                                                        const std::string& headerText, int tag,
                                                                        bool includeGloss) {
    return std::make_shared<InfoSlidePageView>(gfx::Rect(), imageName, text, headerText, tag, includeGloss);
}

std::shared_ptr<InfoSlidePageView> InfoSlidePageView::pageWithImageName(const std::string& imageName,
                                                                        const std::string& text, int tag,
                                                                        bool includeGloss) {
    return std::make_shared<InfoSlidePageView>(gfx::Rect(), imageName, text, std::string(), tag, includeGloss);
}

InfoSlidePageView::InfoSlidePageView(gfx::Rect frame) : View(frame) {
    setupView(frame, false);
}

InfoSlidePageView::InfoSlidePageView(gfx::Rect frame, gfx::Image::Ptr image, const std::string& text,
                                     const std::string& headerText, std::any userInfo, bool includeGloss)
    : View(frame) {
    text_ = withLineBreaks(text);
    headerText_ = withLineBreaks(headerText);
    image_ = std::move(image);
    userInfo_ = std::move(userInfo);
    setupView(frame, includeGloss);
}

InfoSlidePageView::InfoSlidePageView(gfx::Rect frame, const std::string& imageFilename, const std::string& text,
                                     const std::string& headerText, int tag, bool includeGloss)
    : View(frame) {
    text_ = withLineBreaks(text);
    headerText_ = withLineBreaks(headerText);
    imageFilename_ = imageFilename;
    setTag(tag);
    setupView(frame, includeGloss);
}

InfoSlidePageView::InfoSlidePageView(gfx::Rect frame, const std::string& imageFilename, const std::string& text,
                                     const std::string& headerText)
    : InfoSlidePageView(frame, imageFilename, text, headerText, 0, false) {}

InfoSlidePageView::InfoSlidePageView(gfx::Rect frame, std::vector<std::string> animationImageFilenames,
                                     const std::string& text, const std::string& headerText, int tag,
                                     bool includeGloss)
    : View(frame) {
    animationFrameTime_ = 0.75f;
    animationFade_ = true;
    text_ = withLineBreaks(text);
    headerText_ = withLineBreaks(headerText);
    imageFilenames_ = std::move(animationImageFilenames);
    setTag(tag);
    setupView(frame, includeGloss);
}

InfoSlidePageView::~InfoSlidePageView() {
    if (animationTimer_) animationTimer_->invalidate();
}

std::string InfoSlidePageView::withLineBreaks(std::string text) {
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

void InfoSlidePageView::setupView(gfx::Rect frame, bool gloss) {
    imageLoadingSpinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    imageLoadingSpinner_->setHidesWhenStopped(true);
    imageLoadingSpinner_->startAnimating();
    addSubview(imageLoadingSpinner_);

    imageContainerView_ = std::make_shared<ui::View>();
    imageContainerView_->setClipsToBounds(false);
    if (gloss) {
        auto& layer = imageContainerView_->layer();
        layer->setShadowColor(gfx::Color::white(1.0 / 3));
        layer->setShadowRadius(2);
        layer->setShadowOffset(gfx::Size{0, 3});
        layer->setShadowOpacity(0.75);
    }
    addSubview(imageContainerView_);

    imageView_ = std::make_shared<ui::ImageView>(
        gfx::Rect(0, kPictureTop, frame.width(), std::max(0.0, frame.height() - kPictureTop)));
    imageView_->setContentMode(ui::ViewContentMode::Top);
    if (gloss) {
        imageView_->layer()->setCornerRadius(10);
        imageView_->setClipsToBounds(true);
    }
    imageContainerView_->addSubview(imageView_);

    label_ = std::make_shared<ui::Label>();
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setFont(gfx::Font::systemFont(12));
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    addSubview(label_);

    headerLabel_ = std::make_shared<ui::Label>();
    headerLabel_->setNumberOfLines(2);
    headerLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    headerLabel_->setBackgroundColor(gfx::Color::clear());
    addSubview(headerLabel_);
}

void InfoSlidePageView::showLoaded(gfx::Image::Ptr image) {
    imageView_->setImage(std::move(image));
    setNeedsLayout();
}

gfx::Image::Ptr InfoSlidePageView::readImageAtURL(const fnd::URL& url) {
    // On this queue's thread, with its own run loop: the load's calls come back here, so the
    // body can be refused as soon as it passes the bound.
    auto reader = std::make_shared<BoundedReader>(kImageURLMaxBytes);
    auto connection = fnd::URLConnection::make(
        fnd::URLRequest(url, fnd::URLRequest::CachePolicy::UseProtocolCachePolicy, kImageURLTimeout), reader, false);
    connection->start();
    // The idle time-out ends a silent load; this bounds one that trickles.
    if (!fnd::RunLoop::current().runUntil([&] { return reader->done(); }, kImageURLTimeout * 3)) connection->cancel();
    if (!reader->ok()) {
        FND_LOG_WARNING("InfoSlidePageView", "No picture from %s%s", url.absoluteString().c_str(),
                        reader->tooLarge() ? " (too large)" : "");
        return nullptr;
    }
    return gfx::Image::fromData(reader->body(), ScreenScale());
}

void InfoSlidePageView::prepareForDisplay() {
    if (preparedForDisplay_ || bounds().width() == 0) return;
    preparedForDisplay_ = true;
    std::weak_ptr<InfoSlidePageView> weak = sharedSelf<InfoSlidePageView>();
    auto queue = fnd::DispatchQueue::global();
    auto main = fnd::DispatchQueue::main();

    if (!imageFilename_ && image_) {
        showLoaded(image_);
    } else if (imageFilename_ && !imageView_->image()) {
        queue->async([weak, main, name = *imageFilename_] {
            auto image = gfx::Image::named(name);
            main->async([weak, image] {
                if (auto self = weak.lock()) self->showLoaded(image);
            });
        });
    } else if (imageURL_ && !imageView_->image()) {
        queue->async([weak, main, url = *imageURL_] {
            auto image = readImageAtURL(url);
            // A failed read keeps the spinner: the page shows it is still without its picture.
            if (!image) return;
            main->async([weak, image] {
                if (auto self = weak.lock()) self->showLoaded(image);
            });
        });
    } else if (!imageFilenames_.empty() && images_.empty()) {
        queue->async([weak, main, names = imageFilenames_] {
            std::vector<gfx::Image::Ptr> frames;
            for (const auto& name : names)
                if (auto image = gfx::Image::named(name)) frames.push_back(std::move(image));
            // The list is handed over on the main thread, where every reader of it runs.
            main->async([weak, frames = std::move(frames)] {
                auto self = weak.lock();
                if (!self) return;
                self->images_ = frames;
                if (!frames.empty()) self->showLoaded(frames.front());
                if (self->appeared_) self->startImageAnimation();
            });
        });
    }
}

void InfoSlidePageView::layoutSubviews() {
    const gfx::Rect b = bounds();
    const double W = b.width(), H = b.height();
    const gfx::Image::Ptr shown = imageView_->image();

    if (!shown) {
        imageLoadingSpinner_->sizeToFit();
        imageLoadingSpinner_->setCenter(gfx::Point{b.midX(), b.midY()});
        imageLoadingSpinner_->setBounds(b);
        imageLoadingSpinner_->startAnimating();
    } else {
        imageLoadingSpinner_->stopAnimating();
    }

    const gfx::Size header = textSize(headerLabel_->text(), headerLabel_->font(), W);
    const double y0 = !label_->text().empty() ? lineHeight(*label_) : lineHeight(*headerLabel_);
    headerLabel_->setFrame(gfx::Rect(0, y0, W, header.height));
    const gfx::Size text = textSize(label_->text(), label_->font(), W);
    label_->setFrame(gfx::Rect(0, headerLabel_->frame().maxY() + lineHeight(*label_), W, text.height));

    double S = imagePaddingY_;
    if (label_->frame().height() != 0)
        S += (label_->font() ? label_->font()->xHeight() : 0) + label_->frame().maxY();

    double w = 0, h = 0;
    bool fitted = imageSize_.width > 0;
    if (fitted) {
        w = imageSize_.width;
        h = imageSize_.height;
        imageView_->setContentMode(ui::ViewContentMode::ScaleToFill);
    } else if (shown) {
        w = shown->size().width;
        h = shown->size().height;
    }
    const double r = h > 0 ? w / h : 0;
    if (!fitted && r > 0) {
        if (w > W) {
            w = W;
            h = W / r;
            imageView_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        }
        if (h > H - S) {
            h = std::max(0.0, H - S);
            w = r * h;
            imageView_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        }
    }

    if (imageAlignment_ == 0) {
        imageView_->setFrame(gfx::Rect(0, 0, std::round(w), std::round(h)));
        imageContainerView_->setFrame(gfx::Rect(std::round(W * 0.5 - w * 0.5), std::round(S + (H - S - h) * 0.5),
                                                std::round(w), std::round(h)));
    } else if (imageAlignment_ == 1) {
        imageView_->setFrame(gfx::integral(gfx::Rect(0, 0, w, h)));
        imageContainerView_->setFrame(gfx::integral(gfx::Rect(W * 0.5 - w * 0.5, S, w, h)));
    }
    const gfx::Rect shownRect = imageView_->frame();
    imageContainerView_->setHidden(shownRect.width() * shownRect.height() < kSmallestPictureArea);
}

void InfoSlidePageView::startImageAnimation() {
    stopImageAnimation();
    if (images_.empty()) return;
    tickAnimation();
    std::weak_ptr<InfoSlidePageView> weak = sharedSelf<InfoSlidePageView>();
    animationTimer_ = fnd::Timer::scheduled(animationFrameTime_, true, [weak](fnd::Timer& timer) {
        if (auto self = weak.lock())
            self->tickAnimation();
        else
            timer.invalidate();
    });
}

void InfoSlidePageView::stopImageAnimation() {
    if (animationTimer_) animationTimer_->invalidate();
    animationTimer_.reset();
}

void InfoSlidePageView::tickAnimation() {
    if (images_.empty()) return;
    if (animationFrameIdx_ >= int(images_.size())) animationFrameIdx_ = 0;
    gfx::Image::Ptr frame = images_[std::size_t(animationFrameIdx_)];
    if (animationFade_) {
        auto view = imageView_;
        View::transitionWithView(view, kFrameFadeDuration, ui::ViewAnimationOptionTransitionCrossDissolve,
                                 [view, frame] { view->setImage(frame); });
    } else {
        imageView_->setImage(frame);
    }
    ++animationFrameIdx_;
}

void InfoSlidePageView::pageDidAppear() {
    // Layouts tell the page in view again and again; its frames keep their pace.
    if (appeared_ && animationTimer_) return;
    appeared_ = true;
    startImageAnimation();
}

void InfoSlidePageView::pageDidDisappear() {
    appeared_ = false;
    stopImageAnimation();
}
