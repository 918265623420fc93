#pragma once
// An overlay that shows the cue of a server video's subtitle at the movie's time, as styled HTML
// in a transparent web view over the picture. While enabled, a 0.1 s timer asks the host for the
// movie time; a new cue (or none after one) runs the page's update_text once. The look comes from
// the subtitle settings and follows kSettingsSubtitleChangedNotification; a player host may hide
// it while buffering ("BufferingStartedNotification", "BufferingStoppedNotification").
//
// Cue text reaches the page as text: its lines are markup-escaped, and every character but
// letters and digits is percent-escaped for the script, so quotes, backslashes and line
// separators cannot end or break it.
//
// Main thread only.

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/WebView.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class File;
class SettingsSubtitles;
class SubtitleItem;

class SubtitleViewControllerDelegate {
public:
    virtual ~SubtitleViewControllerDelegate() = default;
    // The movie's time now, in seconds.
    virtual double subtitleWantsMovieTime() = 0;
};

inline constexpr const char* kBufferingStartedNotification = "BufferingStartedNotification";
inline constexpr const char* kBufferingStoppedNotification = "BufferingStoppedNotification";

class SubtitleViewController : public ui::ViewController {
    FND_OBJECT()
public:
    static constexpr double kTickInterval = 0.1;

    explicit SubtitleViewController(std::shared_ptr<File> video = nullptr); // initWithVideo:
    ~SubtitleViewController() override;

    const std::shared_ptr<File>& video() const { return video_; }
    // Enables the overlay exactly when the video has a subtitle.
    void setVideo(std::shared_ptr<File> video);
    const std::shared_ptr<SettingsSubtitles>& settingsSubtitles() const { return settingsSubtitles_; }
    void setSettingsSubtitles(std::shared_ptr<SettingsSubtitles> settings);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::weak_ptr<SubtitleViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<SubtitleViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void updateSubtitlesForTime(double seconds);

    const std::string& lastSubtitleText() const { return lastSubtitleText_; }
    const std::string& htmlTemplate() const { return htmlTemplate_; }
    const std::optional<fnd::URL>& baseSubtitleURL() const { return baseSubtitleURL_; }
    const std::shared_ptr<SubtitleItem>& currentSubtitleItem() const { return currentSubtitleItem_; }
    std::shared_ptr<ui::WebView> subtitleView() const { return subtitleView_; }
    bool ticking() const { return trackingTimer_ != nullptr; }
    // How often the page's script was run (for tests: one run per changed text).
    int scriptRuns() const { return scriptRuns_; }

    // The size text of a size code on this frame.
    static std::string sizeTextForCode(int code, bool pad);
    // The script that shows a text: every character but ASCII letters and digits percent-escaped
    // ("%XX", or "%uXXXX" beyond ASCII), which the script function unescape reverses.
    static std::string scriptForText(const std::string& text);
    // A cue's lines as the page shows them: each line markup-escaped and preceded by "<br>".
    static std::string htmlForItem(const SubtitleItem& item);

    void loadView() override;
    void viewDidLoad() override;

private:
    void loadHTMLTemplate();
    void reloadDocument();
    void reloadText();
    void tick();
    void subtitleSettingChanged();
    bool videoHasSubtitle() const;

    std::shared_ptr<File> video_;
    std::shared_ptr<ui::WebView> subtitleView_;
    bool enabled_ = false;
    std::shared_ptr<SettingsSubtitles> settingsSubtitles_;
    std::unique_ptr<std::mutex> subtitleViewLock_;
    std::string lastSubtitleText_;
    std::optional<fnd::URL> baseSubtitleURL_;
    std::string htmlTemplate_;
    std::shared_ptr<fnd::Timer> trackingTimer_;
    std::shared_ptr<SubtitleItem> currentSubtitleItem_;
    std::weak_ptr<SubtitleViewControllerDelegate> delegate_;
    int scriptRuns_ = 0;
};
