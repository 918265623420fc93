#pragma once
// The platform's post composers for social services, standing in for the phone's post sheets.
// There is no service account on Linux: a post goes to the outbox (<data root>/Outbox/Posts) as a
// property-list record "<time>-<UUID>.plist" holding "service", "text", "urls" (their texts),
// "images" (PNG data) and "date". The screen is a navigation controller showing the post with
// Cancel and Post; post() and cancel() are what its buttons (and tests) call.
//
// ComposeViewController answers for every service by type; TweetComposeViewController is the
// older composer of one service. Each registers the name its platform class has, so a class
// lookup by name finds them.
//
// Main thread only.

#include "Platform/Foundation/URL.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/NavigationController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svc {

inline constexpr const char* ServiceTypeFacebook = "facebook";
inline constexpr const char* ServiceTypeTwitter = "twitter";

enum class ComposeViewControllerResult { Cancelled = 0, Done = 1 };

class ComposeViewController : public ui::NavigationController {
    FND_OBJECT()
public:
    using Completion = std::function<void(ComposeViewControllerResult)>;

    // A composer for the service; null for a type this platform does not know.
    static std::shared_ptr<ComposeViewController> composeViewControllerForServiceType(const std::string& serviceType);
    static bool isAvailableForServiceType(const std::string& serviceType);
    // <data root>/Outbox/Posts.
    static std::string outboxDirectory();

    explicit ComposeViewController(std::string serviceType);
    ~ComposeViewController() override;

    const std::string& serviceType() const { return serviceType_; }
    bool setInitialText(std::string text);
    const std::string& initialText() const { return text_; }
    bool addImage(const gfx::Image::Ptr& image);
    bool addURL(const fnd::URL& url);
    const std::vector<gfx::Image::Ptr>& images() const { return images_; }
    const std::vector<fnd::URL>& urls() const { return urls_; }
    void setCompletionHandler(Completion completion) { completion_ = std::move(completion); }

    // The record as it would be written now.
    fnd::Dictionary record() const;
    // End the post, each once; post() answers whether the record was written (a failed write
    // ends the post as cancelled).
    bool post();
    void cancel();
    bool isFinished() const { return finished_; }
    // Where the last post() wrote its record.
    const std::optional<std::string>& postedPath() const { return postedPath_; }

protected:
    void viewDidLoad() override;

private:
    void finish(ComposeViewControllerResult result);
    void refreshPage();

    std::string serviceType_;
    std::string text_;
    std::vector<gfx::Image::Ptr> images_;
    std::vector<fnd::URL> urls_;
    Completion completion_;
    bool finished_ = false;
    std::optional<std::string> postedPath_;
    std::shared_ptr<ui::ViewController> page_;
};

class TweetComposeViewController : public ComposeViewController {
    FND_OBJECT()
public:
    TweetComposeViewController();
    static bool canSendTweet() { return true; }
};

} // namespace svc
