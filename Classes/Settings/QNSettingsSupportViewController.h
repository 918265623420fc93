#pragma once
// Help and support: link sections the maker configures remotely (the messaging service's
// "support-…" properties, read when the screen loads), the contact section and "Follow The Team"
// (either hidden by "supportDisableSupport" / "supportDisableFollow" being present at all), and
// the support mail with a diagnostic report attached ("diagnostic.plist").
//
// Main thread only.

#include "Classes/Settings/SupportLinkItem.h"
#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class MailComposerViewController;
class SettingsGUILabelItem;

class QNSettingsSupportViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    using Groups = std::map<std::string, std::vector<std::shared_ptr<SupportLinkItem>>>;

    static constexpr const char* kSupportAddress = "support@brellix.example";
    static constexpr const char* kWebSiteName = "www.brellix.example";
    static constexpr const char* kProductPage = "https://www.brellix.example/tamblor";
    static constexpr const char* kSocialPage = "https://social.example/brellix";
    static constexpr const char* kSocialName = "social.example/brellix";
    static constexpr const char* kShortMessageHandle = "@brellix";
    static constexpr const char* kShortMessageBase = "https://short.example/";
    static constexpr const char* kMailSubject = "Tamblor 2 Support";
    static constexpr const char* kAttachmentName = "diagnostic.plist";

    explicit QNSettingsSupportViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsSupportViewController() override;

    // The team's handles on the short-message network, each with its "@".
    static const std::vector<std::string>& teamHandles();

    void loadSections() override;
    Groups loadDynamicSections() const;
    SettingsGUISection::Ptr sectionForDynamicItems(const std::vector<std::shared_ptr<SupportLinkItem>>& items);
    std::string supportDebugInfo() const;

    void actionDynamicLink(SettingsGUILabelItem* item);
    void actionWeb(SettingsGUILabelItem* item);
    void actionTwitter();
    void actionFollow(SettingsGUILabelItem* item);
    void actionEmail();

    // The composer of the support mail while it is open (tests look at it).
    const std::shared_ptr<MailComposerViewController>& mailComposer() const { return mailComposer_; }

private:
    static void open(const std::string& address);

    std::shared_ptr<MailComposerViewController> mailComposer_;
};
