#pragma once
// A theme read from a bundle folder "<folder>/<name>.<type>.theme.bundle": a "metadata.plist"
// (title, order, previews), theme files ending in "theme.plist" and the pictures they name.
//
// A file ending in "ipad.theme.plist" serves only the iPad frame, "iphone.theme.plist" only the
// iPhone frame, "osx.theme.plist" no device; any other "…theme.plist" serves both. apply() loads
// the files that serve the configured device in name order, so of a constant defined twice the
// later file's value wins on every machine. A bundle whose metadata names a "look" ("dark" or
// "light") first gets the shared palette and metrics of that family (ui::look), so its files
// name only what sets it apart.
//
// Pictures come through one image cache for the whole process, keyed by the name the caller gave:
// while it holds a name, every bundle answers that picture. Applying any bundle empties it. On a
// scale-2 screen "<name>@2x.<ext>" is preferred when the bundle has it.
//
// Bundles are resources of the application: a bundle that cannot be opened, a folder that cannot
// be listed and a picture that is missing assert. Main thread only.

#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "Platform/Foundation/Bundle.h"

#include <memory>
#include <string>

class HXThemeBundle : public HXTheme {
public:
    enum InterfaceType : int { InterfaceTypeiPad = 2, InterfaceTypeiPhone = 4, InterfaceTypeDesktop = 8 };

    // Opens "<folder>/<name>.<type>.theme.bundle"; the folder defaults to the application bundle's.
    HXThemeBundle(const std::string& name, const std::string& type, const std::string& folder);
    HXThemeBundle(const std::string& name, const std::string& type);
    explicit HXThemeBundle(const std::string& name); // type "ui"

    // Adds the bits of the device families the bundle has its own files for.
    void loadInterfaceType();
    int interfaceType() const { return interfaceType_; }
    void setInterfaceType(int type) { interfaceType_ = type; }
    const std::shared_ptr<fnd::Bundle>& bundle() const { return bundle_; }
    void setBundle(std::shared_ptr<fnd::Bundle> bundle) { bundle_ = std::move(bundle); }

    // The family of the shared look the bundle draws from; empty when it names none.
    const std::string& look() const { return look_; }

    // Empties the shared image cache, then loads the shared look of the bundle's family and the
    // theme files that serve this device.
    void apply() override;
    // The bundle's picture of that name ("avatar-login.png"); asserts when missing.
    gfx::Image::Ptr imageNamed(const std::string& name) override;
    // The frames "<base>1.<ext>", "<base>2.<ext>", ... (".png" when the name has no extension) up
    // to the first missing one; none when not even the first exists.
    gfx::Image::Ptr animatedImageNamed(const std::string& name, double duration) override;

    // Empties the shared image cache.
    static void resetForTesting();

private:
    // The picture file of a resource name and type, preferring the screen's "@2x" variant.
    gfx::Image::Ptr loadResource(const std::string& base, const std::string& type) const;
    // The names in the bundle folder, sorted; asserts "Bundle load error" when it cannot be listed.
    std::vector<std::string> listing() const;

    std::shared_ptr<fnd::Bundle> bundle_;
    int interfaceType_ = 0;
    std::string look_;
};
