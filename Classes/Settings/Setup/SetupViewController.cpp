#include "Classes/Settings/Setup/SetupViewController.h"

#include "Classes/Settings/Setup/SetupManager.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemView.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableView.h"

FND_DEFINE_CLASS(SetupViewController, "SetupViewController", SettingsViewController, c) {}

SetupViewController::SetupViewController(std::weak_ptr<SetupManager> manager) : manager_(std::move(manager)) {}

SetupViewController::~SetupViewController() = default;

std::string SetupViewController::text(const std::string& key) {
    if (key.empty()) return {};
    std::string value = fnd::localized(key);
    if (value == key) return {};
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
    if (setupView_) setupView_->setFrame(setupViewFrame());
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
    section->addItem(row);
    setupView_ = block;
    return section;
}
