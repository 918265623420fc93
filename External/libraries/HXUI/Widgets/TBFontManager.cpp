#include "External/libraries/HXUI/Widgets/TBFontManager.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/Widgets/TBSegmentedControlProperties.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/FontFileLoader.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/FontFileLabel.h"

#include "External/libraries/UIKit/Popover/PopoverController/PopoverActionsViewController.h"

#include <algorithm>
#include <mutex>

FND_DEFINE_CLASS(TBFontManager, "TBFontManager", fnd::Object, c) {
    c.factory([] { return TBFontManager::sharedInstance(); });
    c.method("applyLargeFontForLabel:", [](TBFontManager& m, ui::Label* l) { if (l) m.applyLargeFontForLabel(*l); });
    c.method("applyMediumFontForLabel:", [](TBFontManager& m, ui::Label* l) { if (l) m.applyMediumFontForLabel(*l); });
    c.method("applySmallFontForLabel:", [](TBFontManager& m, ui::Label* l) { if (l) m.applySmallFontForLabel(*l); });
    c.method("applyBoldLargeFontForLabel:",
             [](TBFontManager& m, ui::Label* l) { if (l) m.applyBoldLargeFontForLabel(*l); });
    c.method("applyBoldMediumFontForLabel:",
             [](TBFontManager& m, ui::Label* l) { if (l) m.applyBoldMediumFontForLabel(*l); });
    c.method("applyBoldSmallFontForLabel:",
             [](TBFontManager& m, ui::Label* l) { if (l) m.applyBoldSmallFontForLabel(*l); });
    c.method("applySideBarFontForLabel:", [](TBFontManager& m, ui::Label* l) { if (l) m.applySideBarFontForLabel(*l); });
    c.method("applyTabBarFontForLabel:", [](TBFontManager& m, ui::Label* l) { if (l) m.applyTabBarFontForLabel(*l); });
    c.method("applyControlFontForLabel:", [](TBFontManager& m, ui::Label* l) { if (l) m.applyControlFontForLabel(*l); });
    c.method("applyControlFontForButton:", [](TBFontManager& m, ui::Button* b) { if (b) m.applyControlFontForButton(*b); });
    c.method("applyBoldFontOfSizeForLabel:",
             [](TBFontManager& m, ui::Label* l) { if (l) m.applyBoldFontOfSizeForLabel(*l); });
}

namespace {

// The popover menus below the widget set title their buttons with the manager whenever it is in
// the program.
[[maybe_unused]] const bool titleFontInstalled = [] {
    PopoverActionsViewController::setTitleFontStyler(
        [](ui::Label& label) { TBFontManager::sharedInstance()->applyBoldLargeFontForLabel(label); });
    return true;
}();

} // namespace

namespace {

// The widget family as the system lists it, and its two faces by platform name.
constexpr const char* kFamily = "Myriad Pro";
constexpr const char* kBold = "MyriadPro-Bold";
constexpr const char* kRegular = "MyriadPro-Regular";
constexpr const char* kBoldFile = "MyriadPro-Bold.otf";
constexpr const char* kRegularFile = "MyriadPro-Regular.otf";

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<TBFontManager>& instance() {
    static std::shared_ptr<TBFontManager> i;
    return i;
}
std::optional<std::vector<std::string>>& injectedFamilies() {
    static std::optional<std::vector<std::string>> f;
    return f;
}

} // namespace

std::shared_ptr<TBFontManager> TBFontManager::sharedInstance() {
    std::lock_guard lock(instanceMutex());
    auto& i = instance();
    if (!i) i = std::make_shared<TBFontManager>(injectedFamilies() ? *injectedFamilies() : gfx::Font::familyNames());
    return i;
}

void TBFontManager::resetForTesting(std::optional<std::vector<std::string>> familyNames) {
    std::lock_guard lock(instanceMutex());
    instance().reset();
    injectedFamilies() = std::move(familyNames);
}

TBFontManager::TBFontManager(const std::vector<std::string>& familyNames) {
    const bool present = std::find(familyNames.begin(), familyNames.end(), kFamily) != familyNames.end();
    if (present) {
        sideBarFontUI_ = gfx::Font::named(kBold, 18);
        tabBarFontUI_ = gfx::Font::named(kBold, 12);
        largeFontUI_ = gfx::Font::named(kRegular, 15);
        mediumFontUI_ = gfx::Font::named(kRegular, 14);
        smallFontUI_ = gfx::Font::named(kRegular, 12);
        largeBoldFontUI_ = gfx::Font::named(kBold, 16);
        mediumBoldFontUI_ = gfx::Font::named(kBold, DeviceType::isiPadUI() ? 15 : 14);
        smallBoldFontUI_ = gfx::Font::named(kBold, 13);
        return;
    }
    auto& loader = gfx::FontFileLoader::sharedLoader();
    sideBarFont_ = loader.fontWithFile(kBoldFile, 18);
    tabBarFont_ = loader.fontWithFile(kBoldFile, 18);
    largeFont_ = loader.fontWithFile(kRegularFile, 16);
    mediumFont_ = loader.fontWithFile(kRegularFile, 14);
    smallFont_ = loader.fontWithFile(kRegularFile, 12);
    largeBoldFont_ = loader.fontWithFile(kBoldFile, 16);
    mediumBoldFont_ = loader.fontWithFile(kBoldFile, 14);
    smallBoldFont_ = loader.fontWithFile(kBoldFile, 12);
}

void TBFontManager::apply(ui::Label& label, const gfx::Font::Ptr& platform, const gfx::Font::Ptr& fromFile,
                          const gfx::Font::Ptr& system) const {
    if (platform) {
        label.setFont(platform);
    } else if (dynamic_cast<ui::FontFileLabel*>(&label) && fromFile) {
        label.setFont(fromFile);
    } else {
        label.setFont(system);
    }
}

void TBFontManager::applyLargeFontForLabel(ui::Label& label) const {
    apply(label, largeFontUI_, largeFont_, gfx::Font::systemFont(16));
}
void TBFontManager::applyMediumFontForLabel(ui::Label& label) const {
    apply(label, mediumFontUI_, mediumFont_, gfx::Font::systemFont(14));
}
void TBFontManager::applySmallFontForLabel(ui::Label& label) const {
    apply(label, smallFontUI_, smallFont_, gfx::Font::systemFont(11));
}
void TBFontManager::applyBoldLargeFontForLabel(ui::Label& label) const {
    apply(label, largeBoldFontUI_, largeBoldFont_, gfx::Font::boldSystemFont(16));
}
void TBFontManager::applyBoldMediumFontForLabel(ui::Label& label) const {
    apply(label, mediumBoldFontUI_, mediumBoldFont_, gfx::Font::boldSystemFont(14));
}
void TBFontManager::applyBoldSmallFontForLabel(ui::Label& label) const {
    apply(label, smallBoldFontUI_, smallBoldFont_, gfx::Font::boldSystemFont(11));
}
void TBFontManager::applySideBarFontForLabel(ui::Label& label) const {
    apply(label, sideBarFontUI_, sideBarFont_, gfx::Font::systemFont(17));
}
void TBFontManager::applyTabBarFontForLabel(ui::Label& label) const {
    if (tabBarFontUI_) {
        label.setFont(tabBarFontUI_);
    } else if (dynamic_cast<ui::FontFileLabel*>(&label) && tabBarFont_) {
        label.setFont(tabBarFont_);
    } else {
        applySmallFontForLabel(label);
    }
}

void TBFontManager::applyControlFontForLabel(ui::Label& label) const {
    label.setFont(mediumFontUI_ ? mediumFontUI_ : gfx::Font::systemFont(14));
}

void TBFontManager::applyControlFontForButton(ui::Button& button) const {
    if (mediumFontUI_) button.titleLabel()->setFont(mediumFontUI_);
    if (!DeviceType::is7OrHigher()) {
        gfx::EdgeInsets insets = button.titleEdgeInsets();
        insets.top += 5;
        button.setTitleEdgeInsets(insets);
    }
}

void TBFontManager::applyControlFontForSegmentedControlProperties(TBSegmentedControlProperties& properties) const {
    properties.fontName = mediumFontUI_ ? std::optional<std::string>(mediumFontUI_->fontName()) : std::nullopt;
    properties.fontSize = 14;
}

void TBFontManager::applyBoldFontOfSizeForLabel(ui::Label& label) const {
    // A missing face would leave the label without a font; the bold system font stands in.
    auto font = gfx::Font::named(kBold, 14);
    label.setFont(font ? font : gfx::Font::boldSystemFont(14));
}
