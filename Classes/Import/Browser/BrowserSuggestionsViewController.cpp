#include "Classes/Import/Browser/BrowserSuggestionsViewController.h"

#include "Classes/Import/Browser/BrowserDB.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TableViewCell.h"

FND_DEFINE_CLASS(BrowserSuggestionsViewController, "BrowserSuggestionsViewController", ui::TableViewController, c) {}

// One suggestion fetch; reports once to its list, unless cancelled first.
class BrowserSuggestionsViewController::Fetch : public fnd::URLConnectionDelegate,
                                                public std::enable_shared_from_this<Fetch> {
public:
    using Done = std::function<void(std::string answer)>;

    void start(fnd::URLRequest request, Done done) {
        done_ = std::move(done);
        connection_ = fnd::URLConnection::make(std::move(request), weak_from_this());
    }
    void cancel() {
        done_ = nullptr;
        if (auto connection = std::exchange(connection_, nullptr)) connection->cancel();
    }

    void didReceiveData(fnd::URLConnection& connection, const fnd::Data& data) override {
        const std::size_t room = kMaximumAnswerBytes - body_.size();
        body_.append(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(room, data.size())));
        if (body_.size() >= kMaximumAnswerBytes) {
            connection.cancel();
            finish();
        }
    }
    void didFinishLoading(fnd::URLConnection&) override { finish(); }
    void didFailWithError(fnd::URLConnection&, const fnd::URLError&) override {
        body_.clear();
        finish();
    }

private:
    void finish() {
        auto keep = shared_from_this();
        connection_.reset();
        if (auto done = std::exchange(done_, nullptr)) done(std::move(body_));
    }

    Done done_;
    std::shared_ptr<fnd::URLConnection> connection_;
    std::string body_;
};

BrowserSuggestionsViewController::BrowserSuggestionsViewController(ui::TableViewStyle style)
    : ui::TableViewController(style) {
    setContentSizeForViewInPopover(ui::Size{315, 350});
}

BrowserSuggestionsViewController::~BrowserSuggestionsViewController() {
    if (fetch_) fetch_->cancel();
}

std::optional<fnd::URL> BrowserSuggestionsViewController::suggestionURL(const std::string& text) {
    const std::string host = fnd::Bundle::mainBundle()->objectForInfoDictionaryKey("BrowserSearchHost").stringValue();
    if (host.empty()) return std::nullopt;
    // The whole query value is escaped, so "&", "#" and "+" in the text stay part of it.
    return fnd::URL::parse("http://" + host + "/complete/search?output=toolbar&q=" +
                           fnd::text::percentEncodedComponent(text));
}

std::vector<BrowserSearchTerm> BrowserSuggestionsViewController::parseSuggestions(const std::string& answer) {
    static const std::string opening = "<suggestion data=\"";
    std::vector<BrowserSearchTerm> terms;
    std::size_t at = answer.find(opening);
    while (at != std::string::npos) {
        const std::size_t start = at + opening.size();
        const std::size_t next = answer.find(opening, start);
        const std::string piece = answer.substr(start, next == std::string::npos ? std::string::npos : next - start);
        std::string value = piece.substr(0, piece.find("\"/>"));
        for (std::size_t amp = value.find("&amp;"); amp != std::string::npos; amp = value.find("&amp;", amp + 1))
            value.replace(amp, 5, "&");
        terms.emplace_back(std::move(value));
        at = next;
    }
    return terms;
}

void BrowserSuggestionsViewController::setSearchTerm(const std::string& text) {
    suggestionData_.clear();
    if (text.empty()) {
        recentData_.clear();
        if (fetch_) fetch_->cancel();
        fetch_.reset();
        return;
    }
    recentData_ = browserDB_ ? browserDB_->findSearchItemsByString(text) : std::vector<BrowserSearchTerm>{};
    performSuggestionSearch(text);
}

void BrowserSuggestionsViewController::performSuggestionSearch(const std::string& text) {
    if (fetch_) fetch_->cancel();
    fetch_.reset();
    auto url = suggestionURL(text);
    if (!url) {
        doneSuggestionSearch({});
        return;
    }
    fnd::URLRequest request(*url);
    request.setTimeoutInterval(kFetchTimeout);
    auto fetch = std::make_shared<Fetch>();
    fetch_ = fetch;
    auto weak = weakSelf<BrowserSuggestionsViewController>();
    fetch->start(std::move(request), [weak, fetch](std::string answer) {
        auto self = weak.lock();
        if (!self || self->fetch_ != fetch) return;
        self->fetch_.reset();
        self->doneSuggestionSearch(parseSuggestions(answer));
    });
}

void BrowserSuggestionsViewController::doneSuggestionSearch(std::vector<BrowserSearchTerm> suggestions) {
    suggestionData_ = std::move(suggestions);
    if (auto d = delegate()) d->suggestionSearchDidFinish();
    if (isViewLoaded()) tableView()->reloadData();
}

const std::vector<BrowserSearchTerm>& BrowserSuggestionsViewController::section(int index) const {
    return index == 0 ? suggestionData_ : recentData_;
}

int BrowserSuggestionsViewController::numberOfSectionsInTableView(ui::TableView&) {
    return 2;
}

int BrowserSuggestionsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int index) {
    return index == 0 || index == 1 ? static_cast<int>(section(index).size()) : 0;
}

std::optional<std::string> BrowserSuggestionsViewController::tableViewTitleForHeaderInSection(ui::TableView&,
                                                                                              int index) {
    if (index == 0 && !suggestionData_.empty()) return std::string("Suggestions");
    if (index == 1 && !recentData_.empty()) return std::string("Recent Searches");
    return std::nullopt;
}

std::shared_ptr<ui::TableViewCell> BrowserSuggestionsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    const auto& rows = section(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    cell->textLabel()->setText(row < rows.size() ? rows[row].term() : std::string());
    return cell;
}

void BrowserSuggestionsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.section != 0 && indexPath.section != 1) return;
    const auto& rows = section(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= rows.size()) return;
    const BrowserSearchTerm term = rows[row];
    if (auto d = delegate()) d->suggestionSearchDidSelect(term);
}
