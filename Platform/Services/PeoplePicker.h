#pragma once
// The address book's token-field people picker, standing in for the phone's: a screen with a "To:"
// field that collects picked entries as tokens, above a list of suggestions. Before anything is
// typed the list offers the suggestions its opener gave; typing lists the address book's entries
// of the picker's kind that contain the text. Done hands the picked entries back as their titles,
// in the order picked.
//
// There is no address book on Linux: the contacts are the vCard file "Contacts.vcf" in the data
// root (FN and EMAIL lines of each BEGIN:VCARD ... END:VCARD card). The picker only reads it.
//
// Main thread only.

#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableViewController.h"
#include "Platform/UIKit/TextField.h"

#include <memory>
#include <string>
#include <vector>

namespace svc {

class PeoplePicker;

class PeoplePickerDelegate {
public:
    virtual ~PeoplePickerDelegate() = default;
    // The picked entries' titles, in the order picked (none when nothing was picked).
    virtual void peoplePickerDidFinish(PeoplePicker& picker, const std::vector<std::string>& titles) = 0;
};

class PeoplePicker : public ui::TableViewController {
    FND_OBJECT()
public:
    // What an entry's title is: the kinds of contact detail the picker offers.
    enum class Kind { Email };

    // A suggestion: its title (an address for Kind::Email) and the contact's name, empty for an
    // entry with no contact record behind it.
    struct Entry {
        std::string title;
        std::string name;
        bool operator==(const Entry&) const = default;
    };

    static constexpr const char* kContactsFileName = "Contacts.vcf";
    // <data root>/Contacts.vcf.
    static std::string contactsFile();
    // The entries of that kind in a vCard text, in file order, each title once.
    static std::vector<Entry> parseContacts(const std::string& vcards, Kind kind);

    explicit PeoplePicker(Kind kind = Kind::Email);
    ~PeoplePicker() override;

    Kind kind() const { return kind_; }
    std::shared_ptr<PeoplePickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PeoplePickerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<Entry>& defaultSuggestions() const { return defaults_; }
    void setDefaultSuggestions(std::vector<Entry> entries);

    // What the list shows now.
    const std::vector<Entry>& suggestions() const { return shown_; }
    const std::vector<std::string>& picked() const { return picked_; }
    // What typing into the field does.
    void setSearchText(const std::string& text);
    // What a tap on a suggestion does: the entry becomes a token (once) and the typed text goes.
    void pick(const std::string& title);
    // Return in the field: a whole address typed there becomes a token, as a tap on it would.
    void pickTyped();
    // Done: the delegate hears the picked titles, a whole address still in the field among them
    // (someone not among the contacts is invited by typing their address).
    void done();

    const std::shared_ptr<ui::TextField>& searchField() const { return field_; }
    const std::shared_ptr<ui::Label>& tokensLabel() const { return tokens_; }

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void textChanged();
    void refresh();
    void adoptCellLook(ui::View& header);

    Kind kind_;
    std::weak_ptr<PeoplePickerDelegate> delegate_;
    std::vector<Entry> defaults_;
    std::vector<Entry> contacts_;
    bool contactsRead_ = false;
    std::string searchText_;
    std::vector<Entry> shown_;
    std::vector<std::string> picked_;
    std::shared_ptr<ui::TextField> field_;
    std::shared_ptr<ui::Label> tokens_;
};

} // namespace svc
