#include "Classes/Frame/iPad/iPadDetailView.h"

#include "Classes/Info Slides/BackgroundView.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/Look.h"

FND_DEFINE_CLASS(iPadDetailView, "iPadDetailView", ui::View, c) {
    c.factory();
    c.setter("setAddButtonImage:", &iPadDetailView::setAddButtonImage);
    c.setter("setSortButtonImage:", &iPadDetailView::setSortButtonImage);
    c.setter("setBreadcrumbShadowImage:", &iPadDetailView::setBreadcrumbShadowImage);
    c.setter("setEdgeImage:", &iPadDetailView::setEdgeImage);
    c.setter("setArrowImage:", &iPadDetailView::setArrowImage);
    c.setter("setBackgroundImage:", &iPadDetailView::setBackgroundImage);
    c.setter("setImportBusyImage:", &iPadDetailView::setImportBusyImage);
    c.setter("setImportBusyStyle:", &iPadDetailView::setImportBusyStyle);
    c.setter("setEdgeOffset:", &iPadDetailView::setEdgeOffset);
    c.setter("setCornerRadius:", &iPadDetailView::setCornerRadius);
}

namespace {

gfx::Image::Ptr iPadDetailThemeImage(std::string_view name) {
    const auto& theme = HXThemeManager::defaultManager().currentTheme();
    return theme ? theme->imageForConstant(name) : nullptr;
}

gfx::Rect sizedLike(const gfx::Image::Ptr& image) { return gfx::Rect({0, 0}, image ? image->size() : gfx::Size{}); }

// The quiet face of a text button, titled in capitals whatever the localised text's case.
std::shared_ptr<iPadLabelButton> labelButton(const gfx::Image::Ptr& face, const char* normalKey, const char* selectedKey) {
    auto button = std::make_shared<iPadLabelButton>(sizedLike(face));
    if (face) button->setBackgroundImage(face->stretchable(int(face->size().width / 2), 0), ui::ControlStateNormal);
    button->setTitle(fnd::text::uppercaseString(fnd::localized(normalKey)), ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(ui::look::metric("TypeSizeBarButton")));
    button->setTitleColor(ui::look::color("TextColor"), ui::ControlStateNormal);
    if (selectedKey) {
        // A selected button keeps its selected title when it is also switched off (a screen that
        // lost its last item while editing): a state without its own title would read as normal.
        const std::string selected = fnd::text::uppercaseString(fnd::localized(selectedKey));
        for (const unsigned state : {unsigned(ui::ControlStateSelected), ui::ControlStateSelected | ui::ControlStateHighlighted,
                                     ui::ControlStateSelected | ui::ControlStateDisabled}) {
            button->setTitle(selected, state);
            button->setTitleColor(ui::look::color("AccentTextColor"), state);
        }
    }
    return button;
}

} // namespace

iPadDetailView::iPadDetailView(gfx::Rect frame) : ui::View(frame) {
    containerView_ = std::make_shared<ui::View>();
    containerView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    containerView_->setClipsToBounds(false);
    addSubview(containerView_);

    backgroundView_ = std::make_shared<BackgroundView>();
    backgroundView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    backgroundView_->setBackgroundColor(ui::look::color("BackgroundColor"));
    containerView_->addSubview(backgroundView_);

    breadcrumbBar_ = std::make_shared<TBBreadCrumbNavigationBar>();
    breadcrumbBar_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleWidth |
                                        ui::ViewAutoresizingFlexibleRightMargin);
    breadcrumbBar_->setCapitalise(true);
    // The flat crumb faces carry no emboss to make room for: titles centre on them.
    breadcrumbBar_->setTitleInset({});
    breadcrumbBar_->setRootTitleInset({});
    breadcrumbBar_->setBackgroundColor(gfx::Color::clear());
    addSubview(breadcrumbBar_);

    selectButton_ = labelButton(iPadDetailThemeImage("BreadcrumbGenericButtonImage"), "Select", nullptr);
    selectButton_->setAlpha(0);

    addButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    setAddButtonImage(iPadDetailThemeImage("BreadcrumbAddButtonImage"));
    sortButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    setSortButtonImage(iPadDetailThemeImage("BreadcrumbSortButtonImage"));

    viewButton_ = TBAlternatingControl::withItems(
        {iPadDetailThemeImage("BreadcrumbListButtonImage"), iPadDetailThemeImage("BreadcrumbGridButtonImage")});
    viewButton_->sizeToFit();
    viewButton_->setSelectedIndex(1);

    editButton_ = labelButton(iPadDetailThemeImage("BreadcrumbGenericButtonImage"), "Edit", "Done");
    // The select, view-style and edit controls, like the add and sort buttons, appear only as the
    // bar's accessories: placed anywhere else they would lie over the bar's left end.

    sidebarButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto sidebarImage = iPadDetailThemeImage("BreadcrumbSidebarButtonImage");
    sidebarButton_->setFrame(sizedLike(sidebarImage));
    sidebarButton_->setImage(sidebarImage, ui::ControlStateNormal);
    breadcrumbBar_->setLeftAccessoryViews({sidebarButton_}, false);

    importingBusyButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);

    edgeImageView_ = std::make_shared<ui::ImageView>();
    insertSubviewAtIndex(edgeImageView_, 0);
    arrowImageView_ = std::make_shared<QNArrowView>();
    addSubview(arrowImageView_);
    topGradientImageView_ = std::make_shared<ui::ImageView>();
    topGradientImageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    addSubview(topGradientImageView_);
}

void iPadDetailView::setAddButtonImage(gfx::Image::Ptr image) {
    addButton_->setImage(std::move(image), ui::ControlStateNormal);
    setNeedsLayout();
}

void iPadDetailView::setSortButtonImage(gfx::Image::Ptr image) {
    sortButton_->setImage(std::move(image), ui::ControlStateNormal);
    setNeedsLayout();
}

void iPadDetailView::setBackgroundImage(gfx::Image::Ptr image) { backgroundView_->setImage(std::move(image)); }

void iPadDetailView::setImportBusyImage(gfx::Image::Ptr image) {
    const gfx::Point origin = importingBusyButton_->frame().origin;
    importingBusyButton_->setFrame(gfx::Rect(origin, image ? image->size() : gfx::Size{}));
    importingBusyButton_->setImage(std::move(image), ui::ControlStateNormal);
}

void iPadDetailView::showImportBusy() {
    if (importingBusyButton_->viewWithTag(kImportBusyTag)) return;
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle(importBusyStyle_));
    spinner->startAnimating();
    spinner->setUserInteractionEnabled(false);
    spinner->setTag(kImportBusyTag);
    importingBusyButton_->addSubview(spinner);
    spinner->setContentMode(ui::ViewContentMode::Center);
    spinner->setFrame(importingBusyButton_->frame());
}

void iPadDetailView::layoutSubviews() {
    backgroundView_->setFrame(containerView_->bounds());
    for (const auto& button : {addButton_, sortButton_}) {
        auto image = button->imageForState(ui::ControlStateNormal);
        button->setFrame(gfx::Rect(button->frame().origin, image ? image->size() : gfx::Size{}));
    }
    // The arrow points out of the left edge at the sidebar's chosen row. With the detail filling
    // the screen no sidebar stands beside it, and the arrow's tip would show as a stray line.
    if (arrowImageView_->superview().get() == this) arrowImageView_->setHidden(frame().x() <= 0);
    ui::View::layoutSubviews();
}
