#pragma once
// One section of a settings screen: an ordered list of rows (items) under a header and over a
// footer. Texts are localisation keys, looked up by the screen when it shows them.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UIKit/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SettingsGUIItem;

class SettingsGUISection : public fnd::Object {
    FND_OBJECT()
public:
    using Ptr = std::shared_ptr<SettingsGUISection>;
    using Items = std::vector<std::shared_ptr<SettingsGUIItem>>;

    SettingsGUISection() = default;
    explicit SettingsGUISection(std::string title) : title_(std::move(title)) {}
    ~SettingsGUISection() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const Items& items() const { return items_; }
    Items& items() { return items_; }
    void setItems(Items items) { items_ = std::move(items); }
    void addItem(std::shared_ptr<SettingsGUIItem> item);
    const std::string& footer() const { return footer_; }
    void setFooter(std::string footer) { footer_ = std::move(footer); }
    // Shown in place of the footer while the section has no rows.
    const std::string& emptyText() const { return emptyText_; }
    void setEmptyText(std::string text) { emptyText_ = std::move(text); }
    const ui::View::Ptr& footerView() const { return footerView_; }
    void setFooterView(ui::View::Ptr view) { footerView_ = std::move(view); }

private:
    std::string title_;
    Items items_;
    std::string footer_;
    std::string emptyText_;
    ui::View::Ptr footerView_;
};
