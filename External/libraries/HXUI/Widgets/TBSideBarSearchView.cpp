#include "External/libraries/HXUI/Widgets/TBSideBarSearchView.h"

#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Window.h"

FND_DEFINE_CLASS(TBSideBarSearchView, "TBSideBarSearchView", ui::View, c) {
    c.factory([] { return TBSideBarSearchView::make(); });
}

TBSideBarSearchView::TBSideBarSearchView()
    : View(gfx::Rect()), textField_(std::make_shared<ui::TextField>()), bgImageView_(std::make_shared<ui::ImageView>()) {
    textField_->setBackgroundColor(gfx::Color::clear());
    textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    textField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    textField_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    addSubview(bgImageView_);
    addSubview(textField_);
}

std::shared_ptr<TBSideBarSearchView> TBSideBarSearchView::make() {
    auto view = std::make_shared<TBSideBarSearchView>();
    view->setup();
    return view;
}

void TBSideBarSearchView::setup() {
    auto self = sharedSelf<TBSideBarSearchView>();
    textField_->setDelegate(self);
    tapGestureRecognizer_ = std::make_shared<ui::TapGestureRecognizer>(
        fnd::TargetAction(self, "didTapAnywhere:", &TBSideBarSearchView::didTapAnywhere));
    tapGestureRecognizer_->setDelegate(self);
}

bool TBSideBarSearchView::searching() const {
    return busyView_ && !busyView_->isHidden();
}

void TBSideBarSearchView::setSearching(bool searching) {
    if (searching) {
        if (!busyView_) {
            busyView_ = std::make_shared<ui::ActivityIndicatorView>(indicatorStyle_);
            busyView_->setHidesWhenStopped(true);
            addSubview(busyView_);
            setNeedsLayout();
        }
        busyView_->startAnimating();
        busyView_->setHidden(false);
    } else if (busyView_) {
        busyView_->stopAnimating();
        busyView_->setHidden(true);
    }
}

std::string TBSideBarSearchView::searchString() const {
    if (running_.load() && !fnd::RunLoop::isMainThread()) return runningSearch_;
    return textField_->text();
}

void TBSideBarSearchView::setBackgroundImage(gfx::Image::Ptr image) {
    bgImageView_->setImage(std::move(image));
    setNeedsLayout();
}

bool TBSideBarSearchView::textFieldShouldReturn(ui::TextField& field) {
    // One search at a time: a second Return while one runs would race on the delegate.
    if (!field.text().empty() && !running_.load()) {
        runningSearch_ = field.text();
        running_.store(true);
        setSearching(true);
        auto self = sharedSelf<TBSideBarSearchView>();
        fnd::Thread::detach([self] { self->backgroundSearch(); });
    }
    field.resignFirstResponder();
    return false;
}

void TBSideBarSearchView::backgroundSearch() {
    if (auto d = delegate()) d->searchInBackground(*this);
    auto self = sharedSelf<TBSideBarSearchView>();
    fnd::RunLoop::main().perform([self] { self->finishedSearch(); });
}

void TBSideBarSearchView::finishedSearch() {
    running_.store(false);
    setSearching(false);
    if (auto d = delegate()) d->searchFinished(*this);
}

void TBSideBarSearchView::textFieldDidBeginEditing(ui::TextField& field) {
    (void)field;
    auto windows = ui::Application::sharedApplication().windows();
    if (windows.empty()) return;
    windows.front()->addGestureRecognizer(tapGestureRecognizer_);
    tapWindow_ = windows.front();
}

void TBSideBarSearchView::textFieldDidEndEditing(ui::TextField& field) {
    (void)field;
    if (auto window = tapWindow_.lock()) window->removeGestureRecognizer(tapGestureRecognizer_);
    tapWindow_.reset();
}

bool TBSideBarSearchView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) {
    (void)recognizer;
    return !bounds().contains(touch.locationInView(this));
}

void TBSideBarSearchView::didTapAnywhere(ui::GestureRecognizer* recognizer) {
    (void)recognizer;
    textField_->resignFirstResponder();
}

void TBSideBarSearchView::layoutSubviews() {
    const gfx::Rect b = bounds();
    const gfx::Size i = bgImageView_->image() ? bgImageView_->image()->size() : gfx::Size{};
    bgImageView_->setFrame(RectMakeRounded((b.width() - i.width) * 0.5, (b.height() - i.height) * 0.5, i.width, i.height));
    textField_->setFrame(
        RectMakeRounded((b.width() - i.width) * 0.5 + 30, (b.height() - i.height) * 0.5, i.width - 35, i.height));
    if (busyView_) {
        const gfx::Size s = busyView_->bounds().size;
        busyView_->setFrame(RectMakeRounded(b.width() - 50, (b.height() - s.height) * 0.5, s.width, s.height));
    }
}
