#include "Platform/Services/ComposeViewController.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/ImageRepresentation.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>
#include <ctime>

FND_DEFINE_CLASS(svc::ComposeViewController, "SLComposeViewController", ui::NavigationController, c) {}
FND_DEFINE_CLASS(svc::TweetComposeViewController, "TWTweetComposeViewController", svc::ComposeViewController, c) {
    c.factory();
}

namespace svc {

namespace {

std::string displayName(const std::string& serviceType) {
    if (serviceType == ServiceTypeFacebook) return "Facebook";
    if (serviceType == ServiceTypeTwitter) return "Twitter";
    return serviceType;
}

} // namespace

std::shared_ptr<ComposeViewController> ComposeViewController::composeViewControllerForServiceType(
    const std::string& serviceType) {
    if (!isAvailableForServiceType(serviceType)) return nullptr;
    return std::make_shared<ComposeViewController>(serviceType);
}

bool ComposeViewController::isAvailableForServiceType(const std::string& serviceType) {
    return serviceType == ServiceTypeFacebook || serviceType == ServiceTypeTwitter;
}

std::string ComposeViewController::outboxDirectory() { return fnd::Sandbox::outboxDirectory() + "/Posts"; }

ComposeViewController::ComposeViewController(std::string serviceType) : serviceType_(std::move(serviceType)) {
    page_ = std::make_shared<ui::ViewController>();
    page_->setTitle(displayName(serviceType_));
    setViewControllers({page_});
}

ComposeViewController::~ComposeViewController() = default;

TweetComposeViewController::TweetComposeViewController() : ComposeViewController(ServiceTypeTwitter) {}

bool ComposeViewController::setInitialText(std::string text) {
    if (finished_) return false;
    text_ = std::move(text);
    refreshPage();
    return true;
}

bool ComposeViewController::addImage(const gfx::Image::Ptr& image) {
    if (finished_ || !image) return false;
    images_.push_back(image);
    refreshPage();
    return true;
}

bool ComposeViewController::addURL(const fnd::URL& url) {
    if (finished_) return false;
    urls_.push_back(url);
    refreshPage();
    return true;
}

fnd::Dictionary ComposeViewController::record() const {
    fnd::Array urls;
    for (const auto& url : urls_) urls.push_back(fnd::Value(url.absoluteString()));
    fnd::Array images;
    for (const auto& image : images_) images.push_back(fnd::Value(gfx::pngRepresentation(*image)));
    fnd::Dictionary post;
    post["service"] = fnd::Value(serviceType_);
    post["text"] = fnd::Value(text_);
    post["urls"] = fnd::Value(std::move(urls));
    post["images"] = fnd::Value(std::move(images));
    post["date"] = fnd::Value(fnd::Clock::date());
    return post;
}

bool ComposeViewController::post() {
    if (finished_) return false;
    const std::string folder = outboxDirectory();
    bool isDirectory = false;
    bool written = false;
    if ((fnd::FileManager::fileExists(folder, &isDirectory) && isDirectory) ||
        fnd::FileManager::createDirectory(folder, true)) {
        char stamp[32];
        const std::time_t now = static_cast<std::time_t>(fnd::Clock::date().unixSeconds());
        std::tm utc{};
        gmtime_r(&now, &utc);
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        const std::string path = folder + "/" + stamp + "-" + fnd::makeUUIDString() + ".plist";
        written = fnd::Value(record()).writePlistFile(path, fnd::Value::Format::Binary, true);
        if (written) postedPath_ = path;
    }
    finish(written ? ComposeViewControllerResult::Done : ComposeViewControllerResult::Cancelled);
    return written;
}

void ComposeViewController::cancel() {
    if (finished_) return;
    finish(ComposeViewControllerResult::Cancelled);
}

void ComposeViewController::finish(ComposeViewControllerResult result) {
    finished_ = true;
    auto self = sharedSelf<ComposeViewController>();
    if (completion_) {
        auto completion = std::move(completion_);
        completion(result);
    } else if (auto presenter = presentingViewController()) {
        // With no handler the sheet closes itself, as the platform's does.
        presenter->dismissViewControllerAnimated(true, nullptr);
    }
}

void ComposeViewController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    auto composer = sharedSelf<ComposeViewController>();
    auto item = page_->navigationItem();
    item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel, fnd::TargetAction(composer, "cancel", &ComposeViewController::cancel)));
    item->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Post", ui::BarButtonItemStyle::Done,
        fnd::TargetAction(composer, "post", std::function<void(ComposeViewController&, fnd::Object*)>(
                                              [](ComposeViewController& c, fnd::Object*) { c.post(); }))));
    refreshPage();
}

// The post as the sheet shows it: a card with the text and the addresses, then the pictures.
void ComposeViewController::refreshPage() {
    if (!isViewLoaded()) return;
    const auto family = ui::look::Family::Light;
    ui::View::Ptr content = page_->view();
    for (const auto& subview : std::vector<ui::View::Ptr>(content->subviews())) subview->removeFromSuperview();
    content->setBackgroundColor(ui::look::color("BackgroundColor", family));
    const double width = content->bounds().width() > 0 ? content->bounds().width() : 320;
    const double margin = ui::look::metric("SeparatorInset");
    std::string text = text_;
    for (const auto& url : urls_) text += (text.empty() ? "" : "\n") + url.absoluteString();
    auto card = std::make_shared<ui::View>(fnd::Rect{0, 0, width, 120});
    card->setBackgroundColor(ui::look::color("SurfaceColor", family));
    card->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    content->addSubview(card);
    auto body = std::make_shared<ui::Label>(fnd::Rect{margin, margin, width - 2 * margin, 120 - 2 * margin});
    body->setText(text);
    body->setNumberOfLines(0);
    body->setFont(gfx::Font::systemFont(ui::look::metric("TypeSizeBody")));
    body->setTextColor(ui::look::color("TextColor", family));
    body->setBackgroundColor(std::nullopt);
    body->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    content->addSubview(body);
    double x = margin;
    const double side = 72;
    for (const auto& image : images_) {
        if (x + side > width - margin) break;
        auto view = std::make_shared<ui::ImageView>(fnd::Rect{x, 120 + margin, side, side});
        view->setImage(image);
        view->setContentMode(ui::ViewContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        content->addSubview(view);
        x += side + margin / 2;
    }
}

} // namespace svc
