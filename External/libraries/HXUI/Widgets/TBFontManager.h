#pragma once
// The fonts of the widget set (side bar, tab bar, large, medium, small and their bold forms),
// made once for the process. When the system offers the widget family the labels get platform
// fonts of it; otherwise font-file labels get fonts from the font-file loader and other labels
// system fonts. Reachable by class name ("TBFontManager") for code that uses it only when present.
//
// The fonts never change after creation; the apply operations run on the main thread.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Graphics/Font.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
} // namespace ui
class TBSegmentedControlProperties;

class TBFontManager : public fnd::Object {
    FND_OBJECT()
public:
    // The single instance, made on first use.
    static std::shared_ptr<TBFontManager> sharedInstance();
    // Drops the instance; the next one asks `familyNames` (or, without, the system's list) whether
    // the widget family is present.
    static void resetForTesting(std::optional<std::vector<std::string>> familyNames = std::nullopt);

    explicit TBFontManager(const std::vector<std::string>& familyNames);

    void applyLargeFontForLabel(ui::Label& label) const;
    void applyMediumFontForLabel(ui::Label& label) const;
    void applySmallFontForLabel(ui::Label& label) const;
    void applyBoldLargeFontForLabel(ui::Label& label) const;
    void applyBoldMediumFontForLabel(ui::Label& label) const;
    void applyBoldSmallFontForLabel(ui::Label& label) const;
    void applySideBarFontForLabel(ui::Label& label) const;
    void applyTabBarFontForLabel(ui::Label& label) const;
    // The medium platform font, else the system font of 14 (font-file labels included).
    void applyControlFontForLabel(ui::Label& label) const;
    // The title label takes the medium platform font when there is one; before system 7.0 the
    // title's top inset grows by 5.
    void applyControlFontForButton(ui::Button& button) const;
    void applyControlFontForSegmentedControlProperties(TBSegmentedControlProperties& properties) const;
    // The widget family's bold at 14, else the bold system font of 14.
    void applyBoldFontOfSizeForLabel(ui::Label& label) const;

    // The platform set (empty without the family) and the font-file set (empty with it).
    const gfx::Font::Ptr& mediumFontUI() const { return mediumFontUI_; }
    const gfx::Font::Ptr& mediumFont() const { return mediumFont_; }
    bool hasPlatformFonts() const { return mediumFontUI_ != nullptr; }

private:
    void apply(ui::Label& label, const gfx::Font::Ptr& platform, const gfx::Font::Ptr& fromFile,
               const gfx::Font::Ptr& system) const;

    gfx::Font::Ptr largeFontUI_, mediumFontUI_, smallFontUI_;
    gfx::Font::Ptr largeBoldFontUI_, mediumBoldFontUI_, smallBoldFontUI_;
    gfx::Font::Ptr sideBarFontUI_, tabBarFontUI_;
    gfx::Font::Ptr largeFont_, mediumFont_, smallFont_;
    gfx::Font::Ptr largeBoldFont_, mediumBoldFont_, smallBoldFont_;
    gfx::Font::Ptr sideBarFont_, tabBarFont_;
};
