#pragma once
// The base of the set-up wizard's pages: a settings table on the wizard's plain grey ground, a
// "Next" button (disabled until the page enables it) and a picture-and-text block (SetupView)
// that a page builds into its first section. Texts are looked up with an empty default, and
// "#product_name#" in them becomes the product's name.
//
// Main thread only.

#include "Classes/Settings/Setup/SetupView.h"
#include "External/libraries/HXUI/Settings/SettingsViewController.h"
#include "Platform/UIKit/BarButtonItem.h"

#include <memory>
#include <string>

class SetupManager;

class SetupViewController : public SettingsViewController {
    FND_OBJECT()
public:
    static constexpr const char* kBackgroundColor = "e3e3e3";
    static constexpr const char* kProductPlaceholder = "#product_name#";

    // The page refers to its manager weakly: the manager owns the navigation controller that owns
    // the page, and the application owns the manager for as long as the wizard runs.
    explicit SetupViewController(std::weak_ptr<SetupManager> manager);
    ~SetupViewController() override;

    std::shared_ptr<SetupManager> manager() const { return manager_.lock(); }
    const std::shared_ptr<SetupView>& setupView() const { return setupView_; }
    void setSetupView(std::shared_ptr<SetupView> view) { setupView_ = std::move(view); }

    virtual void actionNext() {}

    // The text of the key, empty when the tables have none, with the product's name filled in.
    static std::string text(const std::string& key);
    // "#product_name#" in the text replaced by the product's name.
    static std::string fillProductName(std::string text);
    // A picture of the wizard's theme.
    gfx::Image::Ptr themeImage(const std::string& name) const;
    // The button on the right while the page shows Next; null once a page has replaced it.
    ui::BarButtonItem::Ptr nextButton();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

protected:
    // A section holding a new picture-and-text block as wide and high as the page; the page keeps
    // the block as setupView.
    SettingsGUISection::Ptr textSection(int layout, const std::string& text, const std::string& detail,
                                        gfx::Image::Ptr image);
    // The frame the block takes before each layout pass; the whole page unless a page says otherwise.
    virtual ui::Rect setupViewFrame();

private:
    std::weak_ptr<SetupManager> manager_;
    std::shared_ptr<SetupView> setupView_;
};
