#include "Classes/Import/Browser/BrowserSearchFieldView.h"

#include "Classes/Import/Browser/BrowserDB.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/UIKit/Popover/PopoverController/PopoverController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/PopoverArrowDirection.h"

FND_DEFINE_CLASS(BrowserSearchFieldView, "BrowserSearchFieldView", ui::View, c) {}

std::shared_ptr<BrowserSearchFieldView> BrowserSearchFieldView::make(ui::Rect frame) {
    std::shared_ptr<BrowserSearchFieldView> field(new BrowserSearchFieldView(frame));
    field->setupViews();
    return field;
}

BrowserSearchFieldView::BrowserSearchFieldView(ui::Rect frame) : ui::View(frame) {}

BrowserSearchFieldView::~BrowserSearchFieldView() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (historyPopover_) historyPopover_->dismissPopoverAnimated(false);
}

void BrowserSearchFieldView::setupViews() {
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    setBackgroundColor(gfx::Color::clear());
    auto image = gfx::Image::named("browser-url-bar.png");
    backgroundImage_ = std::make_shared<ui::ImageView>(image ? image->stretchable(25, 15) : nullptr);
    addSubview(backgroundImage_);

    searchTextField_ = std::make_shared<ui::TextField>();
    searchTextField_->setKeyboardType(ui::KeyboardType::ASCIICapable);
    searchTextField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    searchTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    searchTextField_->setPlaceholder("Search");
    searchTextField_->setFont(gfx::Font::systemFont(14));
    searchTextField_->setTextColor(gfx::Color::black());
    searchTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
    searchTextField_->setDelegate(weakSelf<BrowserSearchFieldView>());
    addSubview(searchTextField_);

    historyViewController_ = std::make_shared<BrowserSuggestionsViewController>(ui::TableViewStyle::Plain);
    historyViewController_->setDelegate(weakSelf<BrowserSearchFieldView>());
    if (DeviceType::isiPadUI()) historyPopover_ = PopoverController::make(historyViewController_);
}

void BrowserSearchFieldView::layoutSubviews() {
    ui::View::layoutSubviews();
    const ui::Size size = bounds().size;
    backgroundImage_->setFrame(ui::Rect(0, 0, size.width, size.height));
    searchTextField_->setFrame(ui::Rect(10, 0, std::max(0.0, size.width - 14), size.height));
}

void BrowserSearchFieldView::setBrowserDB(std::shared_ptr<BrowserDB> db) {
    browserDB_ = db;
    historyViewController_->setBrowserDB(std::move(db));
}

void BrowserSearchFieldView::setEditing(bool editing) {
    if (editing == editing_) return;
    if (editing) startEdit();
    else stopEdit();
}

void BrowserSearchFieldView::startEdit() {
    editing_ = true;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, ui::TextFieldTextDidChangeNotification, searchTextField_.get(),
        [this](const fnd::Notification&) { searchChanged(searchTextField_->text()); });
    if (auto d = delegate()) d->searchFieldSearchStart(*this);
}

void BrowserSearchFieldView::stopEdit() {
    editing_ = false;
    fnd::NotificationCenter::defaultCenter().removeObserver(this, ui::TextFieldTextDidChangeNotification);
    if (auto d = delegate()) d->searchFieldSearchEnd(*this);
    ignoreTextFieldResignation_ = true;
    searchTextField_->resignFirstResponder();
}

void BrowserSearchFieldView::searchChanged(const std::string& text) {
    historyViewController_->setSearchTerm(text);
}

void BrowserSearchFieldView::suggestionSearchDidFinish() {
    const bool rows =
        !historyViewController_->recentData().empty() || !historyViewController_->suggestionData().empty();
    if (historyPopover_) {
        if (rows) showPopover();
        else hidePopover();
    }
    if (auto d = delegate()) {
        if (rows) d->searchFieldPresentHistory(*historyViewController_);
        else d->searchFieldHideHistory(*historyViewController_);
    }
}

void BrowserSearchFieldView::suggestionSearchDidSelect(const BrowserSearchTerm& term) {
    setEditing(false);
    hidePopover();
    if (auto d = delegate()) d->searchFieldDidChange(*this, term.term());
}

void BrowserSearchFieldView::showPopover() {
    if (!historyPopover_ || historyPopover_->popoverVisible()) return;
    historyPopover_->setDelegate(weakSelf<BrowserSearchFieldView>().lock());
    // The popover stands in the screen's root view: the bar clips what it holds.
    ui::View::Ptr root = sharedSelf<ui::View>();
    while (root->superview() && root->superview()->superview()) root = root->superview();
    historyPopover_->presentPopoverFromView(sharedSelf<ui::View>(), root, ui::PopoverArrowDirectionUp, false);
}

void BrowserSearchFieldView::hidePopover() {
    if (historyPopover_ && historyPopover_->popoverVisible()) historyPopover_->dismissPopoverAnimated(true);
}

void BrowserSearchFieldView::popoverControllerDidDismissPopover(PopoverController&) {}

void BrowserSearchFieldView::textFieldDidBeginEditing(ui::TextField&) {
    ignoreTextFieldResignation_ = false;
    setEditing(true);
    hidePopover();
}

void BrowserSearchFieldView::textFieldDidEndEditing(ui::TextField&) {
    if (ignoreTextFieldResignation_) return;
    setEditing(false);
    hidePopover();
}

bool BrowserSearchFieldView::textFieldShouldReturn(ui::TextField& field) {
    const std::string text = field.text();
    setEditing(false);
    if (auto d = delegate()) d->searchFieldDidChange(*this, text);
    field.setText("");
    hidePopover();
    return true;
}
