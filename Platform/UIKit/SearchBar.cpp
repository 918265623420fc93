#include "Platform/UIKit/SearchBar.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/ImageContext.h"
#include "Platform/UIKit/BarDrawing.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "Platform/UIKit/TextField.h"

#include <cmath>

FND_DEFINE_CLASS(ui::SearchBar, "UISearchBar", ui::View, c) {
    c.factory();
}

namespace ui {
namespace {

constexpr double kMargin = 8;
constexpr double kFieldHeight = 30;
constexpr double kCancelWidth = 60;
constexpr double kScopeHeight = 30;

// The magnifier: a line drawing on a 16-point grid in the secondary ink.
gfx::Image::Ptr magnifierImage() {
    static gfx::Image::Ptr image = [] {
        gfx::beginImageContext({16, 16}, false, 0);
        gfx::Context* c = gfx::currentContext();
        c->setStrokeColor(look::color("SecondaryTextColor", look::Family::Light));
        c->setLineWidth(1.75);
        c->setLineCap(gfx::LineCap::Round);
        c->strokeEllipse({2, 2, 9, 9});
        c->beginPath();
        c->moveTo(10.2, 10.2);
        c->lineTo(14, 14);
        c->strokePath();
        auto picture = gfx::imageFromCurrentImageContext();
        gfx::endImageContext();
        return picture;
    }();
    return image;
}

} // namespace

// Hears the field, the Cancel button and the scope bar for the bar, which owns it (and them), so
// the plain back pointer never outlives the bar.
class SearchBar::Relay : public fnd::Object, public TextFieldDelegate {
public:
    explicit Relay(SearchBar* bar) : bar_(bar) {}
    void cancel() { bar_->cancelTapped(); }
    void scope() { bar_->scopeChanged(); }
    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_->delegate();
        return d ? d->searchBarShouldBeginEditing(*bar_) : true;
    }
    bool textFieldShouldEndEditing(TextField&) override {
        auto d = bar_->delegate();
        return d ? d->searchBarShouldEndEditing(*bar_) : true;
    }
    bool textFieldShouldReturn(TextField&) override {
        if (auto d = bar_->delegate()) d->searchBarSearchButtonClicked(*bar_);
        return false;
    }

private:
    SearchBar* bar_;
};

SearchBar::SearchBar(Rect frame) : View(frame) {
    relay_ = std::make_shared<Relay>(this);

    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setAutocorrectionType(TextAutocorrectionType::No);
    field_->setAutocapitalizationType(TextAutocapitalizationType::None);
    field_->setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
    field_->setFont(gfx::Font::systemFont(14));
    auto magnifier = std::make_shared<ImageView>(magnifierImage());
    magnifier->setFrame({0, 0, 16, 16});
    field_->setLeftView(magnifier);
    field_->setLeftViewMode(TextFieldViewMode::Always);
    field_->setDelegate(std::static_pointer_cast<TextFieldDelegate>(relay_));
    addSubview(field_);
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, TextFieldTextDidChangeNotification, field_.get(), [this](const fnd::Notification&) {
            if (auto d = delegate()) d->searchBarTextDidChange(*this, field_->text());
        });

    cancelButton_ = Button::buttonWithType(ButtonType::Custom);
    cancelButton_->setTitle("Cancel", ControlStateNormal);
    cancelButton_->setTitleColor(gfx::Color::whiteColor(), ControlStateNormal);
    cancelButton_->titleLabel()->setFont(gfx::Font::boldSystemFont(look::metric("TypeSizeBarButton")));
    const gfx::Color bar = barBaseColor(BarStyle::Default, std::nullopt);
    cancelButton_->setBackgroundImage(barButtonFace(BarButtonFace::Bordered, bar, false), ControlStateNormal);
    cancelButton_->setBackgroundImage(barButtonFace(BarButtonFace::Bordered, bar, true),
                                      ControlStateHighlighted);
    cancelButton_->addTarget(fnd::TargetAction(relay_, "cancel", &Relay::cancel), ControlEventTouchUpInside);
    cancelButton_->setHidden(true);
    cancelButton_->setAlpha(0);
    addSubview(cancelButton_);
}

SearchBar::~SearchBar() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

const std::string& SearchBar::text() const {
    return field_->text();
}
void SearchBar::setText(std::string text) {
    field_->setText(std::move(text));
}
const std::string& SearchBar::placeholder() const {
    return field_->placeholder();
}
void SearchBar::setPlaceholder(std::string placeholder) {
    field_->setPlaceholder(std::move(placeholder));
}

bool SearchBar::becomeFirstResponder() {
    return field_->becomeFirstResponder();
}
bool SearchBar::resignFirstResponder() {
    return field_->resignFirstResponder();
}

void SearchBar::setShowsCancelButton(bool shows, bool animated) {
    if (shows == showsCancelButton_) return;
    showsCancelButton_ = shows;
    auto button = cancelButton_;
    if (shows) button->setHidden(false);
    View::animateWithDuration(
        animated ? 0.25 : 0,
        [this, button, shows] {
            button->setAlpha(shows ? 1 : 0);
            layoutSubviews();
        },
        [weak = std::weak_ptr<Button>(button), this, shows](bool) {
            auto b = weak.lock();
            if (b && !shows && !showsCancelButton_) b->setHidden(true);
        });
}

void SearchBar::setScopeButtonTitles(std::vector<std::string> titles) {
    scopeButtonTitles_ = std::move(titles);
    if (scopeButtonTitles_.empty()) {
        if (scopeBar_) scopeBar_->removeFromSuperview();
        scopeBar_.reset();
        return;
    }
    const int selected = scopeBar_ ? std::max(0, scopeBar_->selectedSegmentIndex()) : 0;
    if (!scopeBar_) {
        scopeBar_ = std::make_shared<SegmentedControl>();
        scopeBar_->setSegmentedControlStyle(SegmentedControlStyle::Bar);
        scopeBar_->setTintColor(shadeColor(barBaseColor(BarStyle::Default, std::nullopt), 0.15));
        scopeBar_->addTarget(fnd::TargetAction(relay_, "scope", &Relay::scope), ControlEventValueChanged);
        scopeBar_->setHidden(!showsScopeBar_);
        addSubview(scopeBar_);
    }
    scopeBar_->removeAllSegments();
    for (std::size_t i = 0; i < scopeButtonTitles_.size(); ++i)
        scopeBar_->insertSegmentWithTitle(scopeButtonTitles_[i], i);
    scopeBar_->setSelectedSegmentIndex(std::min<int>(selected, int(scopeButtonTitles_.size()) - 1));
    setNeedsLayout();
}

int SearchBar::selectedScopeButtonIndex() const {
    return scopeBar_ ? std::max(0, scopeBar_->selectedSegmentIndex()) : 0;
}

void SearchBar::setSelectedScopeButtonIndex(int index) {
    if (scopeBar_) scopeBar_->setSelectedSegmentIndex(index);
}

void SearchBar::setShowsScopeBar(bool shows) {
    showsScopeBar_ = shows;
    if (scopeBar_) {
        scopeBar_->setHidden(!shows);
        if (shows) scopeBar_->setAlpha(1);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

Size SearchBar::sizeThatFits(Size size) const {
    const double width = size.width > 0 ? size.width : bounds().width();
    return {width, kBarHeight + (showsScopeBar_ && scopeBar_ ? kScopeBarHeight : 0)};
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().width();
    const double cancel = showsCancelButton_ ? kCancelWidth + kMargin : 0;
    const double y = std::round((kBarHeight - kFieldHeight) / 2);
    field_->setFrame({kMargin, y, std::max(0.0, width - 2 * kMargin - cancel), kFieldHeight});
    cancelButton_->setFrame({width - kMargin - kCancelWidth, y, kCancelWidth, kFieldHeight});
    if (scopeBar_)
        scopeBar_->setFrame({kMargin, kBarHeight + std::round((kScopeBarHeight - kScopeHeight) / 2) - 4,
                             std::max(0.0, width - 2 * kMargin), kScopeHeight});
}

void SearchBar::drawRect(gfx::Context& context, const Rect& rect) {
    (void)rect;
    drawBarBackground(context, bounds(), barBaseColor(BarStyle::Default, std::nullopt), false, true);
}

void SearchBar::cancelTapped() {
    if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
}

void SearchBar::scopeChanged() {
    if (auto d = delegate()) d->searchBarSelectedScopeButtonIndexDidChange(*this, selectedScopeButtonIndex());
}

} // namespace ui
