#include "Classes/Browsing/FolderDiskSpaceViewController.h"

#include "Classes/Model/Folder.h"
#include "Classes/Model/QNFileSystem.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "External/libraries/HXUI/HXStackBar.h"
#include "External/libraries/HXUI/HXStackBarLegend.h"
#include "External/libraries/HXUI/HXStackBarSegment.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/Label.h"

#include <cstdio>

FND_DEFINE_CLASS(FolderDiskSpaceViewController, "FolderDiskSpaceViewController", ui::ViewController, c) {
    (void)c;
}

namespace {

// Shares are worked out on sizes scaled down to ten-thousandths, in single precision.
float scaled(std::uint64_t bytes) {
    return float(double(bytes) * 0.0001);
}

// a − b, or 0 where b is the larger: the library may be larger than the used space (another
// mount, sparse files, sizes read while they change).
std::uint64_t difference(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : 0;
}

float atLeast(float share, double minimum) {
    return double(share) < minimum ? float(minimum) : share;
}

std::shared_ptr<HXStackBarSegment> segment(float share, const std::string& label, const std::string& subLabel,
                                           bool empty = false) {
    auto s = std::make_shared<HXStackBarSegment>();
    s->setPercent(share);
    s->setLabel(label);
    s->setSubLabel(subLabel);
    s->setIsEmptySegment(empty);
    return s;
}

} // namespace

FolderDiskSpaceViewController::FolderDiskSpaceViewController(std::shared_ptr<Folder> folder)
    : folder_(std::move(folder)) {}

FolderDiskSpaceViewController::~FolderDiskSpaceViewController() {
    folder_.reset();
}

std::uint64_t FolderDiskSpaceViewController::totalDiskSpace() const {
    const auto volume = fnd::FileManager::attributesOfFileSystem(fnd::Sandbox::root());
    return volume ? volume->totalBytes : 0;
}

std::uint64_t FolderDiskSpaceViewController::freeDiskSpace() const {
    const auto volume = fnd::FileManager::attributesOfFileSystem(fnd::Sandbox::root());
    return volume ? volume->freeBytes : 0;
}

std::uint64_t FolderDiskSpaceViewController::folderSize(const std::optional<std::string>& path) const {
    if (!path || path->empty()) return 0;
    auto walk = fnd::FileManager::enumerator(*path);
    if (!walk) return 0;
    std::uint64_t sum = 0;
    while (auto relative = walk->next()) {
        if (shouldStopLoading_.load(std::memory_order_relaxed)) return 0;
        if (auto size = fnd::FileManager::sizeOfItem(*path + "/" + *relative)) sum += *size;
    }
    return sum;
}

std::string FolderDiskSpaceViewController::formatSize(std::uint64_t bytes) {
    float v = float(bytes);
    char text[64];
    if (v < 1023) {
        std::snprintf(text, sizeof text, "%i bytes", int(v));
        return text;
    }
    const float step = 1.0f / 1024;
    v *= step;
    if (v < 1023) {
        std::snprintf(text, sizeof text, "%1.1f KB", double(v));
        return text;
    }
    v *= step;
    if (v < 1023) {
        std::snprintf(text, sizeof text, "%1.1f MB", double(v));
        return text;
    }
    v *= step;
    std::snprintf(text, sizeof text, "%1.1f GB", double(v));
    return text;
}

FolderDiskSpaceViewController::Segments FolderDiskSpaceViewController::segmentsForSizes(const Sizes& sizes,
                                                                                        bool withFolder) {
    const float total = scaled(sizes.total);
    auto share = [total](std::uint64_t bytes) { return total > 0 ? scaled(bytes) / total : 0.0f; };
    auto shareOf = [total](float scaledBytes) { return total > 0 ? scaledBytes / total : 0.0f; };

    const std::uint64_t system = difference(sizes.total, sizes.free + sizes.library);
    Segments segments;
    segments.push_back(segment(share(system), "iOS", formatSize(system)));

    const std::string otherLabel = withFolder ? "Other" : "Local";
    if (scaled(sizes.library) <= 1000) {
        segments.push_back(segment(0, otherLabel, "No Files"));
    } else if (withFolder) {
        const float rest = atLeast(shareOf(scaled(sizes.library) - scaled(sizes.folder)), kMinimumOtherShare);
        segments.push_back(
            segment(rest, otherLabel, formatSize(difference(sizes.library + sizes.cloud, sizes.folder))));
    } else {
        segments.push_back(
            segment(atLeast(share(sizes.folder), kMinimumOtherShare), otherLabel, formatSize(sizes.library)));
    }

    const std::uint64_t third = withFolder ? sizes.folder : sizes.cloud;
    const float thirdShare = third == 0 ? 0.0f : atLeast(share(third), kMinimumFolderShare);
    segments.push_back(segment(thirdShare, withFolder ? "Folder" : "iCloud", formatSize(third)));

    segments.push_back(segment(0, "Free", formatSize(sizes.free), true));
    return segments;
}

FolderDiskSpaceViewController::Segments FolderDiskSpaceViewController::setupSegments() {
    Sizes sizes;
    sizes.total = totalDiskSpace();
    sizes.free = freeDiskSpace();
    auto fileSystem = QNFileSystem::currentAccountFileSystem();
    std::optional<std::string> libraryPath;
    if (fileSystem)
        if (auto store = std::dynamic_pointer_cast<FileStore>(fileSystem->libraryFileStore()))
            libraryPath = store->fsPath();
    sizes.folder = folderSize(folder_ ? std::optional<std::string>(folder_->absolutePath()) : libraryPath);
    // Without a folder the library was just measured.
    sizes.library = folder_ ? folderSize(libraryPath) : sizes.folder;
    if (fileSystem)
        if (auto cloud = fileSystem->cloudFileStore(); cloud && cloud->ubiquityContainerURL())
            sizes.cloud = folderSize(cloud->ubiquityContainerURL()->path());
    return segmentsForSizes(sizes, folder_ != nullptr);
}

void FolderDiskSpaceViewController::loadDiskUsage() {
    // The queued work keeps the controller until the bar is built.
    auto self = sharedSelf<FolderDiskSpaceViewController>();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Default)->async([self] {
        auto segments = std::make_shared<Segments>(self->setupSegments());
        fnd::DispatchQueue::main()->async([self, segments] {
            self->isLoading_ = false;
            auto view = self->view();
            self->stackBar_ = std::make_shared<HXStackBar>(view->bounds());
            self->stackBar_->setSegments(*segments);
            view->addSubview(self->stackBar_);
            self->stackBarLegend_ = std::make_shared<HXStackBarLegend>(gfx::Rect{});
            self->stackBarLegend_->setSegments(*segments);
            view->addSubview(self->stackBarLegend_);
            view->setNeedsLayout();
            self->viewDidLayoutSubviews();
        });
    });
}

void FolderDiskSpaceViewController::viewDidLoad() {
    auto view = this->view();
    loadingActivityView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
    loadingActivityView_->startAnimating();
    view->addSubview(loadingActivityView_);
    loadingLabel_ = std::make_shared<ui::Label>();
    loadingLabel_->setBackgroundColor(gfx::Color::clear());
    loadingLabel_->setTextColor(gfx::Color::whiteColor());
    loadingLabel_->setFont(gfx::Font::boldSystemFont(13));
    loadingLabel_->setText("Loading");
    loadingLabel_->setTextAlignment(gfx::TextAlignment::Center);
    view->addSubview(loadingLabel_);
    isLoading_ = true;
    loadDiskUsage();
    ui::ViewController::viewDidLoad();
}

void FolderDiskSpaceViewController::viewDidLayoutSubviews() {
    const gfx::Rect bounds = view()->bounds();
    const bool loading = isLoading_;
    if (loadingActivityView_) loadingActivityView_->setHidden(!loading);
    if (loadingLabel_) loadingLabel_->setHidden(!loading);
    if (loading) {
        if (loadingActivityView_) {
            loadingActivityView_->sizeToFit();
            const gfx::Size size = loadingActivityView_->frame().size;
            loadingActivityView_->setFrame({(bounds.width() - size.width) / 2, 36, size.width, size.height});
            if (loadingLabel_) loadingLabel_->setFrame({0, 36 + size.height + 5, bounds.width(), 20});
        }
        return;
    }
    if (stackBar_) stackBar_->setFrame({12, 16, bounds.width() - 24, 40});
    if (stackBarLegend_ && stackBar_)
        stackBarLegend_->setFrame({12, stackBar_->frame().maxY() + 10, bounds.width() - 24, 50});
}

void FolderDiskSpaceViewController::viewWillDisappear(bool animated) {
    shouldStopLoading_ = true;
    ui::ViewController::viewWillDisappear(animated);
}
