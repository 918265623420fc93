#include "Classes/Keypads/Shared/QNSettingsSecurityTypeSelectViewController.h"

#include "Classes/Info Slides/InfoSlidePageView.h"
#include "Classes/Model/QNAccount.h"
#include "External/libraries/HXUI/HXPageControl.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(QNSettingsSecurityTypeSelectViewController, "QNSettingsSecurityTypeSelectViewController",
                 ui::ViewController, c) {
    c.method("actionSelectedType", &QNSettingsSecurityTypeSelectViewController::actionSelectedType);
}

namespace {

struct Page {
    int type;
    const char* picture;
    const char* header;
    const char* text;
};

// In the order shown; the tag of a page is its security type.
constexpr Page kPages[] = {
    {QNAccount::SecurityTypePin, "security-preview-keypad", "SecuritySettingsKeypadHeader", "SecuritySettingsKeypadText"},
    {QNAccount::SecurityTypePassword, "security-preview-keyboard", "SecuritySettingsKeyboardHeader",
     "SecuritySettingsKeyboardText"},
    {QNAccount::SecurityTypeCalculator, "security-preview-calculator", "SecuritySettingsCalculatorHeader",
     "SecuritySettingsCalculatorText"},
    {QNAccount::SecurityTypePhotoPassword, "security-preview-photo-password", "SecuritySettingsPhotoPasswordHeader",
     "SecuritySettingsPhotoPasswordText"},
    {QNAccount::SecurityTypeNone, "security-preview-none", "SecuritySettingsNoneHeader", "SecuritySettingsNoneText"},
};
constexpr int kPageCount = int(std::size(kPages));

bool isPad() { return fnd::Device::idiom() == fnd::InterfaceIdiom::Pad; }

} // namespace

QNSettingsSecurityTypeSelectViewController::QNSettingsSecurityTypeSelectViewController(
    std::shared_ptr<QNSecurityTypeSelectViewControllerDelegate> delegate)
    : delegate_(std::move(delegate)) {}

QNSettingsSecurityTypeSelectViewController::~QNSettingsSecurityTypeSelectViewController() = default;

void QNSettingsSecurityTypeSelectViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("Security");
    // The slides' dark text with its light shadow reads on the light surface of the look when
    // the theme names no colour.
    std::optional<gfx::Color> background;
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme())
        background = theme->colorForConstant("SettingsInfoSlideViewBackgroundColor");
    view()->setBackgroundColor(background.value_or(ui::look::color("BackgroundColor", ui::look::Family::Light)));
}

void QNSettingsSecurityTypeSelectViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!firstAppear_) return;
    firstAppear_ = false;
    buildSlides();
}

// Below a see-through navigation bar, the rest of the view, in whole points.
ui::Rect QNSettingsSecurityTypeSelectViewController::slideFrame() {
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    const double top = navigation && navigation->navigationBar()->isTranslucent() ? 44 : 0;
    const ui::Rect area = view()->bounds();
    return {0, std::round(top), std::round(area.width()), std::round(std::max(0.0, area.height() - top))};
}

void QNSettingsSecurityTypeSelectViewController::buildSlides() {
    slideView_ = std::make_shared<InfoSlideView>(slideFrame());
    slideView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    slideView_->setImageAlignment(0);
    slideView_->setDelegate(sharedSelf<QNSettingsSecurityTypeSelectViewController>());
    slideView_->setLabelStyle(0);
    slideView_->pageControl()->setDotColorCurrentPage(colorWithHexString("a0a0a0").value_or(gfx::Color::black()));
    slideView_->pageControl()->setDotColorOtherPage(gfx::Color::whiteColor());
    const bool pad = isPad();
    slideView_->setTextFont(gfx::Font::systemFont(pad ? 20 : 14));
    slideView_->setHeaderTextFont(gfx::Font::boldSystemFont(pad ? 30 : 22));
    slideView_->setPageControlPadding({0, 0, pad ? 50.0 : 30.0, 0});
    // On the theme's own background the titles and texts take the look's text colour of that
    // background's family (a light theme's own text colour is dark, and its slide background
    // is dark too); the light shadow is for the light surface only.
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    if (const auto ground = theme ? theme->colorForConstant("SettingsInfoSlideViewBackgroundColor") : std::nullopt) {
        const bool dark = 0.2126 * ground->red() + 0.7152 * ground->green() + 0.0722 * ground->blue() < 0.5;
        const gfx::Color ink = ui::look::color("TextColor", dark ? ui::look::Family::Dark : ui::look::Family::Light);
        slideView_->setHeaderTextColor(ink);
        slideView_->setTextColor(ink);
        slideView_->setTextShadowColor(gfx::Color::clear());
    }
    for (const Page& page : kPages) {
        const std::string picture = std::string(page.picture) + (pad ? "-ipad" : "") + ".png";
        slideView_->addPage(InfoSlidePageView::pageWithImageName(picture, fnd::localized(page.text),
                                                                 fnd::localized(page.header), page.type, false));
    }
    view()->addSubview(slideView_);
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        fnd::localized("Next"), ui::BarButtonItemStyle::Done,
        fnd::TargetAction(sharedSelf<QNSettingsSecurityTypeSelectViewController>(), "actionSelectedType",
                          &QNSettingsSecurityTypeSelectViewController::actionSelectedType)));
    // Opens on the account's page at once rather than at some later layout.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void QNSettingsSecurityTypeSelectViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!slideView_) return;
    slideView_->setFrame(slideFrame());
    if (!firstLayout_ || slideView_->bounds().width() <= 0) return;
    firstLayout_ = false;
    slideView_->layoutIfNeeded();
    slideView_->scrollToIndex(currentSecurityTypeIndex(), false);
}

int QNSettingsSecurityTypeSelectViewController::currentSecurityTypeIndex() const {
    auto account = delegate_ ? delegate_->account() : nullptr;
    if (!account) return 0;
    for (int i = 0; i < kPageCount; ++i)
        if (kPages[i].type == account->securityType()) return i == kPageCount - 1 ? 0 : i;
    return 0;
}

void QNSettingsSecurityTypeSelectViewController::infoSlideChangedPage(int page) {
    auto button = navigationItem()->rightBarButtonItem();
    if (!button || page < 0 || page >= kPageCount) return;
    button->setTitle(fnd::localized(kPages[page].type == QNAccount::SecurityTypeNone ? "Done" : "Next"));
}

void QNSettingsSecurityTypeSelectViewController::actionSelectedType() {
    if (!slideView_ || !delegate_) return;
    const int page = std::clamp(slideView_->currentPage(), 0, kPageCount - 1);
    delegate_->didSelectSecurityType(kPages[page].type);
}

unsigned QNSettingsSecurityTypeSelectViewController::supportedInterfaceOrientations() const {
    return ui::InterfaceOrientationMaskAll;
}
