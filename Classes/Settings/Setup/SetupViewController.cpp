#include "Classes/Settings/Setup/SetupViewController.h"

#include "Classes/Settings/Setup/SetupManager.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemView.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TableViewCell.h"

FND_DEFINE_CLASS(SetupViewController, "SetupViewController", SettingsViewController, c) {}

SetupViewController::SetupViewController(std::weak_ptr<SetupManager> manager) : manager_(std::move(manager)) {}

SetupViewController::~SetupViewController() = default;

std::string SetupViewController::text(const std::string& key) {
    // A key the tables lack reads as nothing (not as itself); a text may equal its key.
    static constexpr std::string_view kMissing = "\x01missing";
    if (key.empty()) return {};
    std::string value = fnd::Bundle::mainBundle()->localizedString(key, kMissing);
    if (value == kMissing) return {};
    return fillProductName(std::move(value));
}

std::string SetupViewController::fillProductName(std::string value) {
    const std::string product = fnd::localized("ProductTamblor");
    for (auto at = value.find(kProductPlaceholder); at != std::string::npos;
         at = value.find(kProductPlaceholder, at + product.size()))
        value.replace(at, std::string(kProductPlaceholder).size(), product);
    return value;
}

gfx::Image::Ptr SetupViewController::themeImage(const std::string& name) const {
    auto manager = manager_.lock();
    if (!manager || !manager->theme()) return nullptr;
    return manager->theme()->imageNamed(name);
}

ui::BarButtonItem::Ptr SetupViewController::nextButton() {
    return navigationItem()->rightBarButtonItem();
}

void SetupViewController::viewDidLoad() {
    SettingsViewController::viewDidLoad();
    auto self = sharedSelf<SetupViewController>();
    auto next = std::make_shared<ui::BarButtonItem>(fnd::localized("Next"), ui::BarButtonItemStyle::Done,
                                                    fnd::TargetAction(self, "actionNext", &SetupViewController::actionNext));
    next->setEnabled(false);
    navigationItem()->setRightBarButtonItem(next);
    auto ground = std::make_shared<ui::View>();
    ground->setBackgroundColor(colorWithHexString(kBackgroundColor).value_or(gfx::Color::white(0.89)));
    setBackgroundView(ground);
    tableView()->setBackgroundView(ground);
}

void SetupViewController::viewWillLayoutSubviews() {
    SettingsViewController::viewWillLayoutSubviews();
    if (!setupView_) return;
    // The page sets the size; the row places the block, centred on the page.
    const ui::Rect size = setupViewFrame();
    const ui::Rect now = setupView_->frame();
    setupView_->setFrame({now.x(), now.y(), size.width(), size.height()});
    // The picture and text stand on the page itself, whatever the theme gives table cells.
    if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(setupView_->superview())) {
        cell->setNeedsLayout();
        cell->setBackgroundColor(gfx::Color::clear());
        if (cell->backgroundView()) cell->backgroundView()->setBackgroundColor(gfx::Color::clear());
    }
}

ui::Rect SetupViewController::setupViewFrame() {
    const auto b = view()->bounds();
    return {0, 0, b.width(), b.height()};
}

SettingsGUISection::Ptr SetupViewController::textSection(int layout, const std::string& mainText,
                                                         const std::string& detail, gfx::Image::Ptr image) {
    auto section = std::make_shared<SettingsGUISection>("");
    auto block = std::make_shared<SetupView>(setupViewFrame());
    block->setLayout(layout);
    block->setText(mainText);
    block->setDetailText(detail);
    block->setImage(std::move(image));
    auto row = std::make_shared<SettingsGUIItemView>(block);
    row->setUseNormalTableStylings(false);
    row->setViewAlignment(4); // centred on the page, not on the inset row
    section->addItem(row);
    setupView_ = block;
    return section;
}
