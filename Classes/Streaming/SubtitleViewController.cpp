#include "Classes/Streaming/SubtitleViewController.h"

#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsSubtitles.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXMediaPlayer/Library/Subtitles/Subtitle.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Text.h"

#include <cstdio>

FND_DEFINE_CLASS(SubtitleViewController, "SubtitleViewController", ui::ViewController, c) { c.factory(); }

namespace {

// The same name as the settings screen posts; the overlay lives below that screen's library.
constexpr const char* kSettingsSubtitleChanged = "kSettingsSubtitleChangedNotification";

void replaceAll(std::string& text, const std::string& token, const std::string& with) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
}

// The next code point of UTF-8 text at `at` (moved past it); a stray byte stands for itself.
std::uint32_t nextCodePoint(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + std::size_t(length) > text.size()) {
        ++at;
        return lead;
    }
    std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + std::size_t(i)) & 0xC0) != 0x80) {
            ++at;
            return lead;
        }
        c = (c << 6) | (byte(at + std::size_t(i)) & 0x3F);
    }
    at += std::size_t(length);
    return c;
}

} // namespace

SubtitleViewController::SubtitleViewController(std::shared_ptr<File> video) {
    loadHTMLTemplate();
    if (auto bundle = fnd::Bundle::mainBundle()) baseSubtitleURL_ = fnd::URL::fileURLWithPath(bundle->bundlePath(), true);
    setVideo(std::move(video));
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kBufferingStartedNotification, nullptr, [this](const fnd::Notification&) { setEnabled(false); });
    center.addObserver(this, kBufferingStoppedNotification, nullptr,
                       [this](const fnd::Notification&) { setEnabled(videoHasSubtitle()); });
    center.addObserver(this, kSettingsSubtitleChanged, nullptr,
                       [this](const fnd::Notification&) { subtitleSettingChanged(); });
}

SubtitleViewController::~SubtitleViewController() {
    if (subtitleView_) subtitleView_->stopLoading();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (trackingTimer_) trackingTimer_->invalidate();
}

bool SubtitleViewController::videoHasSubtitle() const { return video_ && video_->subtitle() != nullptr; }

void SubtitleViewController::setVideo(std::shared_ptr<File> video) {
    video_ = std::move(video);
    setEnabled(videoHasSubtitle());
}

void SubtitleViewController::setSettingsSubtitles(std::shared_ptr<SettingsSubtitles> settings) {
    settingsSubtitles_ = std::move(settings);
    loadHTMLTemplate();
    reloadDocument();
}

std::string SubtitleViewController::sizeTextForCode(int code, bool pad) {
    switch (code) {
    case 0: return pad ? "2em" : "1.25em";
    case 1: return pad ? "1.5em" : "0.85em";
    case 2: return pad ? "2.5em" : "1.75em";
    case 3: return pad ? "3.0em" : "2em";
    default: return "x-large";
    }
}

void SubtitleViewController::loadHTMLTemplate() {
    if (!settingsSubtitles_)
        settingsSubtitles_ = std::shared_ptr<SettingsSubtitles>(std::shared_ptr<void>(), &Settings::sharedInstance().subtitles());
    std::string page;
    if (auto bundle = fnd::Bundle::mainBundle())
        if (auto path = bundle->pathForResource("subtitles", "html"))
            if (auto data = fnd::FileManager::contentsAtPath(*path)) page.assign(data->begin(), data->end());
    // The stored texts go into a style sheet: only what a colour and a family name may hold.
    replaceAll(page, "SUBTITLE_COLOUR", fnd::text::markupEscaped(settingsSubtitles_->colour().value_or("")));
    replaceAll(page, "SUBTITLE_SIZE", sizeTextForCode(settingsSubtitles_->size(), DeviceType::isiPadUI()));
    replaceAll(page, "SUBTITLE_FONT",
               fnd::text::markupEscaped(SettingsSubtitles::subtitleFontFamilyForFont(settingsSubtitles_->font())));
    htmlTemplate_ = std::move(page);
}

void SubtitleViewController::loadView() {
    auto web = std::make_shared<ui::WebView>(ui::Rect(0, 0, 320, 100));
    web->setBackgroundColor(gfx::Color::clear());
    web->setOpaque(false);
    web->setScalesPageToFit(false);
    web->setUserInteractionEnabled(false);
    web->setHidden(!enabled_);
    subtitleView_ = web;
    setView(web);
}

void SubtitleViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    subtitleViewLock_ = std::make_unique<std::mutex>();
    reloadDocument();
}

void SubtitleViewController::reloadDocument() {
    if (!subtitleView_ || !subtitleViewLock_) return;
    std::lock_guard guard(*subtitleViewLock_);
    std::string page = htmlTemplate_;
    replaceAll(page, "SUBTITLE_TEXT", lastSubtitleText_);
    subtitleView_->loadHTMLString(page, baseSubtitleURL_);
}

std::string SubtitleViewController::scriptForText(const std::string& text) {
    std::string escaped;
    for (std::size_t at = 0; at < text.size();) {
        const std::uint32_t c = nextCodePoint(text, at);
        char buffer[16];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            escaped += char(c);
        } else if (c < 0x100) {
            std::snprintf(buffer, sizeof buffer, "%%%02X", unsigned(c));
            escaped += buffer;
        } else if (c < 0x10000) {
            std::snprintf(buffer, sizeof buffer, "%%u%04X", unsigned(c));
            escaped += buffer;
        } else {
            const std::uint32_t v = c - 0x10000;
            std::snprintf(buffer, sizeof buffer, "%%u%04X%%u%04X", unsigned(0xD800 + (v >> 10)),
                          unsigned(0xDC00 + (v & 0x3FF)));
            escaped += buffer;
        }
    }
    return "update_text(unescape('" + escaped + "'));";
}

std::string SubtitleViewController::htmlForItem(const SubtitleItem& item) {
    std::string html;
    for (const auto& line : item.lines()) html += "<br>" + fnd::text::markupEscaped(line);
    return html;
}

void SubtitleViewController::reloadText() {
    if (!subtitleView_ || !subtitleViewLock_) return;
    std::lock_guard guard(*subtitleViewLock_);
    ++scriptRuns_;
    subtitleView_->stringByEvaluatingJavaScriptFromString(scriptForText(lastSubtitleText_));
}

void SubtitleViewController::updateSubtitlesForTime(double seconds) {
    std::string text;
    if (video_ && video_->subtitle()) {
        if (auto item = video_->subtitle()->itemForTime(static_cast<float>(seconds))) {
            if (currentSubtitleItem_ && item->identifier() == currentSubtitleItem_->identifier()) {
                text = lastSubtitleText_;
            } else {
                currentSubtitleItem_ = item;
                text = htmlForItem(*item);
            }
        } else {
            // Between cues: coming back into the last one (a seek) shows it again.
            currentSubtitleItem_.reset();
        }
    }
    if (text == lastSubtitleText_) return;
    lastSubtitleText_ = std::move(text);
    reloadText();
}

void SubtitleViewController::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) {
        if (!trackingTimer_) {
            auto* self = this;
            trackingTimer_ = fnd::Timer::scheduled(fnd::RunLoop::main(), kTickInterval, true,
                                                   [self](fnd::Timer&) { self->tick(); });
        }
    } else if (trackingTimer_) {
        trackingTimer_->invalidate();
        trackingTimer_.reset();
    }
    if (subtitleView_) subtitleView_->setHidden(!enabled);
}

void SubtitleViewController::tick() {
    auto host = delegate_.lock();
    if (!host) return;
    updateSubtitlesForTime(host->subtitleWantsMovieTime());
}

void SubtitleViewController::subtitleSettingChanged() {
    loadHTMLTemplate();
    reloadDocument();
}
