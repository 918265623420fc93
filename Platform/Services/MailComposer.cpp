#include "Platform/Services/MailComposer.h"

#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TextField.h"
#include "Platform/UIKit/TextView.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <functional>
#include <mutex>

FND_DEFINE_CLASS(svc::MailComposer, "MFMailComposeViewController", ui::NavigationController, c) {}

namespace svc {

namespace {

std::mutex senderLock;
std::string& sender() {
    static std::string address = "owner@localhost";
    return address;
}

// Header text cannot carry line breaks: a subject or name that holds one would start a header
// of its own.
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

// MIME bodies travel in lines of at most 76 characters.
std::string base64(std::string_view bytes, bool wrap) {
    std::string text = fnd::base64(bytes);
    if (!wrap) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 76 * 2);
    for (std::size_t i = 0; i < text.size(); i += 76) {
        if (i) out += "\r\n";
        out.append(text, i, 76);
    }
    return out;
}

// ASCII text as it is; anything else as an encoded word.
std::string headerText(std::string_view text) {
    const std::string line = oneLine(text);
    for (unsigned char c : line)
        if (c >= 0x80) return "=?UTF-8?B?" + base64(line, false) + "?=";
    return line;
}

// A parameter such as a file name: quoted as it is when it is plain printable ASCII, else as an
// RFC 2231 parameter of its UTF-8 bytes, so quotes and backslashes keep their meaning.
std::string parameter(std::string_view key, std::string_view value) {
    std::string name = oneLine(value);
    if (name.empty()) name = "attachment";
    bool plain = true;
    for (unsigned char c : name)
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') plain = false;
    if (plain) return std::string(key) + "=\"" + name + "\"";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return std::string(key) + "*=utf-8''" + encoded;
}

// An address list; a display name that is not ASCII becomes an encoded word, the address stays.
std::string addressList(const std::vector<std::string>& addresses) {
    std::string list;
    for (const std::string& entry : addresses) {
        std::string address = oneLine(entry);
        const auto open = address.rfind('<');
        if (open != std::string::npos && open > 0) {
            std::string name = address.substr(0, open);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            const std::string encoded = headerText(name);
            if (encoded != name) address = encoded + " " + address.substr(open);
        }
        list += (list.empty() ? "" : ", ") + address;
    }
    return list;
}

std::string rfc5322Date(double unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

} // namespace

MailComposer::MailComposer() {
    page_ = std::make_shared<ui::ViewController>();
    setViewControllers({page_});
}

MailComposer::~MailComposer() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

bool MailComposer::canSendMail() {
    bool isDirectory = false;
    return fnd::FileManager::fileExists(outboxDirectory(), &isDirectory) && isDirectory;
}

std::string MailComposer::outboxDirectory() { return fnd::Sandbox::outboxDirectory() + "/Mail"; }

std::string MailComposer::draftsDirectory() { return outboxDirectory() + "/Drafts"; }

void MailComposer::setSenderAddress(std::string address) {
    std::lock_guard guard(senderLock);
    sender() = std::move(address);
}

std::string MailComposer::senderAddress() {
    std::lock_guard guard(senderLock);
    return sender();
}

void MailComposer::setSubject(std::string subject) {
    subject_ = std::move(subject);
    refreshPage();
}

void MailComposer::setToRecipients(std::vector<std::string> recipients) {
    toRecipients_ = std::move(recipients);
    refreshPage();
}

void MailComposer::setCcRecipients(std::vector<std::string> recipients) {
    ccRecipients_ = std::move(recipients);
    refreshPage();
}

void MailComposer::setBccRecipients(std::vector<std::string> recipients) {
    bccRecipients_ = std::move(recipients);
    refreshPage();
}

void MailComposer::setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    bodyIsHTML_ = isHTML;
    refreshPage();
}

void MailComposer::addAttachmentData(fnd::Data data, std::string mimeType, std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    refreshPage();
}

void MailComposer::setTitle(std::string title) {
    ui::NavigationController::setTitle(title);
    page_->setTitle(std::move(title));
}

std::string MailComposer::rfc5322Message() const {
    const std::string boundary = "=_tamblor_" + fnd::makeUUIDString();
    std::string m;
    m += "From: " + oneLine(senderAddress()) + "\r\n";
    if (!toRecipients_.empty()) m += "To: " + addressList(toRecipients_) + "\r\n";
    if (!ccRecipients_.empty()) m += "Cc: " + addressList(ccRecipients_) + "\r\n";
    if (!bccRecipients_.empty()) m += "Bcc: " + addressList(bccRecipients_) + "\r\n";
    m += "Subject: " + headerText(subject_) + "\r\n";
    m += "Date: " + rfc5322Date(fnd::Clock::date().unixSeconds()) + "\r\n";
    m += "Message-ID: <" + fnd::makeUUIDString() + "@localhost>\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    m += "\r\n";
    m += "--" + boundary + "\r\n";
    m += std::string("Content-Type: ") + (bodyIsHTML_ ? "text/html" : "text/plain") + "; charset=utf-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += base64(body_, true) + "\r\n";
    for (const Attachment& attachment : attachments_) {
        const std::string type = attachment.mimeType.empty() ? "application/octet-stream" : oneLine(attachment.mimeType);
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + type + "; " + parameter("name", attachment.fileName) + "\r\n";
        m += "Content-Disposition: attachment; " + parameter("filename", attachment.fileName) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        m += base64({reinterpret_cast<const char*>(attachment.data.data()), attachment.data.size()}, true) + "\r\n";
    }
    m += "--" + boundary + "--\r\n";
    return m;
}

bool MailComposer::writeTo(const std::string& folder, std::string* error) const {
    bool isDirectory = false;
    if (!fnd::FileManager::fileExists(folder, &isDirectory) || !isDirectory) {
        if (!fnd::FileManager::createDirectory(folder, true)) {
            *error = "The mail folder " + folder + " cannot be made";
            return false;
        }
    }
    char stamp[32];
    const std::time_t now = static_cast<std::time_t>(fnd::Clock::date().unixSeconds());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string path = folder + "/" + stamp + "-" + fnd::makeUUIDString() + ".eml";
    if (!fnd::FileManager::writeData(path, std::string_view(rfc5322Message()), true)) {
        *error = "The mail cannot be written to " + path;
        return false;
    }
    return true;
}

void MailComposer::send() {
    if (finished_) return;
    std::string error;
    // Without the outbox there is no account to send from: that is a failure, not a new folder.
    if (!canSendMail())
        finish(MailComposeResult::Failed, "No mail account is set up");
    else if (!writeTo(outboxDirectory(), &error))
        finish(MailComposeResult::Failed, error);
    else
        finish(MailComposeResult::Sent, std::nullopt);
}

void MailComposer::saveDraft() {
    if (finished_) return;
    std::string error;
    if (!canSendMail())
        finish(MailComposeResult::Failed, "No mail account is set up");
    else if (!writeTo(draftsDirectory(), &error))
        finish(MailComposeResult::Failed, error);
    else
        finish(MailComposeResult::Saved, std::nullopt);
}

void MailComposer::cancel() {
    if (finished_) return;
    finish(MailComposeResult::Cancelled, std::nullopt);
}

void MailComposer::finish(MailComposeResult result, std::optional<std::string> error) {
    finished_ = true;
    // Keep this composer alive through the delegate's call, which usually dismisses it.
    auto self = sharedSelf<MailComposer>();
    if (auto delegate = delegate_.lock()) delegate->mailComposeController(*this, result, error);
}

void MailComposer::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    auto composer = sharedSelf<MailComposer>();
    auto item = page_->navigationItem();
    item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel, fnd::TargetAction(composer, "cancel", &MailComposer::cancel)));
    item->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Send", ui::BarButtonItemStyle::Done, fnd::TargetAction(composer, "send", &MailComposer::send)));
    refreshPage();
}

// The mail as the sheet shows it: the header fields on a card, the body, then each attachment
// (pictures as pictures, other files by name).
void MailComposer::refreshPage() {
    if (!isViewLoaded()) return;
    const auto family = ui::look::Family::Light;
    ui::View::Ptr content = page_->view();
    for (const auto& subview : std::vector<ui::View::Ptr>(content->subviews())) subview->removeFromSuperview();
    content->setBackgroundColor(ui::look::color("BackgroundColor", family));
    const double width = content->bounds().width() > 0 ? content->bounds().width() : 320;
    const double margin = ui::look::metric("SeparatorInset");
    double y = 0;
    // A header row: its caption, then a field that takes typing, as the phone's sheet has; what is
    // typed is what the mail holds.
    auto composer = sharedSelf<MailComposer>();
    auto field = [&](const std::string& caption, const std::string& value, bool addresses,
                     std::function<void(MailComposer&, const std::string&)> apply) {
        constexpr double kCaptionWidth = 70;
        auto row = std::make_shared<ui::View>(fnd::Rect{0, y, width, 44});
        row->setBackgroundColor(ui::look::color("SurfaceColor", family));
        row->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        content->addSubview(row);
        // The caption sits inside the field, so a touch on it begins typing there too.
        auto label = std::make_shared<ui::Label>(fnd::Rect{0, 0, kCaptionWidth, 44});
        label->setText(caption);
        label->setFont(gfx::Font::systemFont(ui::look::metric("TypeSizeBody")));
        label->setTextColor(ui::look::color("SecondaryTextColor", family));
        label->setBackgroundColor(std::nullopt);
        auto text = std::make_shared<ui::TextField>(fnd::Rect{margin, y, width - 2 * margin, 44});
        text->setLeftView(label);
        text->setLeftViewMode(ui::TextFieldViewMode::Always);
        text->setText(value);
        text->setFont(gfx::Font::systemFont(ui::look::metric("TypeSizeBody")));
        text->setTextColor(ui::look::color("TextColor", family));
        text->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        if (addresses) {
            text->setKeyboardType(ui::KeyboardType::EmailAddress);
            text->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
            text->setAutocorrectionType(ui::TextAutocorrectionType::No);
        }
        text->addTarget(fnd::TargetAction(composer, "headerChanged:",
                                          std::function<void(MailComposer&, fnd::Object*)>(
                                              [apply](MailComposer& mail, fnd::Object* sender) {
                                                  if (auto* edited = dynamic_cast<ui::TextField*>(sender))
                                                      apply(mail, edited->text());
                                              })),
                        ui::ControlEventEditingChanged);
        content->addSubview(text);
        auto hairline = std::make_shared<ui::View>(fnd::Rect{margin, y + 43.5, width - margin, 0.5});
        hairline->setBackgroundColor(ui::look::color("SeparatorColor", family));
        hairline->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        content->addSubview(hairline);
        y += 44;
    };
    auto joined = [](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& entry : list) text += (text.empty() ? "" : ", ") + entry;
        return text;
    };
    // Addresses are typed as a list with commas, as the sheet shows them.
    auto split = [](const std::string& text) {
        std::vector<std::string> list;
        std::string entry;
        for (const char c : text + ",") {
            if (c != ',') {
                entry += c;
                continue;
            }
            const auto first = entry.find_first_not_of(" \t"), last = entry.find_last_not_of(" \t");
            if (first != std::string::npos) list.push_back(entry.substr(first, last - first + 1));
            entry.clear();
        }
        return list;
    };
    field("To:", joined(toRecipients_), true,
          [split](MailComposer& mail, const std::string& text) { mail.toRecipients_ = split(text); });
    if (!ccRecipients_.empty())
        field("Cc:", joined(ccRecipients_), true,
              [split](MailComposer& mail, const std::string& text) { mail.ccRecipients_ = split(text); });
    if (!bccRecipients_.empty())
        field("Bcc:", joined(bccRecipients_), true,
              [split](MailComposer& mail, const std::string& text) { mail.bccRecipients_ = split(text); });
    field("Subject:", subject_, false, [](MailComposer& mail, const std::string& text) { mail.subject_ = text; });
    // The body takes typing as the header fields do (a plain-text body; an HTML one is shown as
    // given); what it holds when Send is touched is the mail's text.
    constexpr double kBodyHeight = 120;
    auto body = std::make_shared<ui::TextView>(fnd::Rect{margin - ui::TextView::kInset, y + 4, width - 2 * margin + 2 * ui::TextView::kInset, kBodyHeight});
    body->setText(body_);
    body->setEditable(!bodyIsHTML_);
    body->setFont(gfx::Font::systemFont(ui::look::metric("TypeSizeBody")));
    body->setTextColor(ui::look::color("TextColor", family));
    body->setBackgroundColor(std::nullopt);
    body->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    content->addSubview(body);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this, ui::TextViewTextDidChangeNotification);
    std::weak_ptr<ui::TextView> typed = body;
    center.addObserver(this, ui::TextViewTextDidChangeNotification, body.get(), [this, typed](const fnd::Notification&) {
        if (auto view = typed.lock()) body_ = view->text();
    });
    y += 4 + kBodyHeight;
    for (const Attachment& attachment : attachments_) {
        gfx::Image::Ptr picture =
            attachment.mimeType.starts_with("image/") ? gfx::Image::fromData(attachment.data) : nullptr;
        if (picture && picture->size().width > 0) {
            const double side = std::min(width - 2 * margin, 280.0);
            const double height = std::min(side * picture->size().height / picture->size().width, 360.0);
            auto view = std::make_shared<ui::ImageView>(fnd::Rect{margin, y, side, height});
            view->setImage(picture);
            view->setContentMode(ui::ViewContentMode::ScaleAspectFit);
            content->addSubview(view);
            y += height + 4;
        }
        auto name = std::make_shared<ui::Label>(fnd::Rect{margin, y, width - 2 * margin, 20});
        name->setText(attachment.fileName);
        name->setFont(gfx::Font::systemFont(ui::look::metric("TypeSizeDetail")));
        name->setTextColor(ui::look::color("SecondaryTextColor", family));
        name->setBackgroundColor(std::nullopt);
        content->addSubview(name);
        y += 28;
    }
}

} // namespace svc
