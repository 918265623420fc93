#include "Classes/Import/USBImportViewController.h"

#include "Classes/Import/ImportStatusPanelView.h"
#include "Classes/Import/ImportStatusToolbarView.h"
#include "Classes/Info Slides/InfoSlidePageView.h"
#include "Classes/Model/Folder.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Layer.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/Toolbar.h"

// The folder screens make this screen by its name and hand it their folder the same way.
FND_DEFINE_CLASS(USBImportViewController, "USBImportViewController", ui::ViewController, c) {
    c.factory();
    c.method("setFolder:", &USBImportViewController::setFolder);
}

namespace {

constexpr const char* kDelayedFinishSelector = "delayedFinish";
constexpr double kStatusHeight = 44;

} // namespace

USBImportViewController::USBImportViewController() : importer_(std::make_shared<FileSystemImport>()) {}

USBImportViewController::~USBImportViewController() {
    if (importTimer_) importTimer_->invalidate();
    if (importer_) importer_->cancel();
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

void USBImportViewController::setImporter(std::shared_ptr<FileSystemImport> importer) {
    importer_ = std::move(importer);
    if (importer_ && isViewLoaded())
        importer_->setDelegate(std::static_pointer_cast<FileSystemImportDelegate>(sharedSelf<USBImportViewController>()));
}

void USBImportViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = sharedSelf<USBImportViewController>();
    if (importer_) importer_->setDelegate(std::static_pointer_cast<FileSystemImportDelegate>(self));
    const bool pad = DeviceType::isiPadUI();
    view()->setBackgroundColor(gfx::Color::rgb8(233, 233, 233));

    slideView_ = std::make_shared<InfoSlideView>(view()->bounds());
    slideView_->setContentPadding({0, 20, 0, 20});
    slideView_->setDelegate(std::static_pointer_cast<InfoSlideViewDelegate>(self));
    slideView_->setImageAlignment(0);
    slideView_->setLabelStyle(0);
    slideView_->setTextFont(gfx::Font::systemFont(pad ? 16 : 14));
    slideView_->setHeaderTextFont(gfx::Font::boldSystemFont(pad ? 30 : 22));
    slideView_->loadFromPlist(kHelpSlides);
    const auto border = colorWithHexString("c0c0c0").value_or(gfx::Color::white(0.75));
    for (const auto& page : slideView_->pages()) {
        auto slide = std::dynamic_pointer_cast<InfoSlidePageView>(page);
        if (!slide || !slide->imageView()) continue;
        const auto& imageView = slide->imageView();
        imageView->setClipsToBounds(true);
        imageView->layer()->setBorderWidth(1.0);
        imageView->layer()->setBorderColor(border);
        imageView->layer()->setCornerRadius(10.0);
        imageView->layer()->setShadowOffset({0, 0});
    }
    view()->addSubview(slideView_);

    if (pad) {
        progressPanelView_ = std::make_shared<ImportStatusPanelView>(gfx::Rect{0, 0, 480, 80});
        view()->addSubview(progressPanelView_);
    } else {
        navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Done,
            fnd::TargetAction(self, "doneButton", &USBImportViewController::doneButton)));
        importToolbarView_ = std::make_shared<ImportStatusToolbarView>(gfx::Rect{0, 0, 220, kStatusHeight});
        toolbar_ = std::make_shared<ui::Toolbar>(gfx::Rect{0, 0, view()->bounds().width(), kStatusHeight});
        toolbar_->setItems({
            std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace),
            std::make_shared<ui::BarButtonItem>(importToolbarView_),
            std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace),
        });
        toolbar_->sizeToFit();
        view()->addSubview(toolbar_);
        importToolbarView_->show(true, false);
    }
}

void USBImportViewController::viewDidLayoutSubviews() {
    const auto bounds = view()->bounds();
    if (DeviceType::isiPadUI()) {
        slideView_->setFrame({0, 64, 480, 496});
        if (progressPanelView_) progressPanelView_->setFrame({0, 0, 480, 80});
        return;
    }
    slideView_->setFrame({0, 0, bounds.width(), bounds.height() - 35});
    if (toolbar_) {
        const double height = toolbar_->frame().height();
        toolbar_->setFrame({0, bounds.height() - height, bounds.width(), height});
    }
}

void USBImportViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!DeviceType::isiPadUI()) {
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(navigationController())) {
            navigation->setToolbarHidden(true);
            navigation->setNavigationBarHidden(false);
        }
    }
    updateProgress();
}

void USBImportViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (importTimer_) importTimer_->invalidate();
    std::weak_ptr<USBImportViewController> weak = sharedSelf<USBImportViewController>();
    importTimer_ = fnd::Timer::scheduled(kPollInterval, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->checkFilesAvailable();
    });
}

void USBImportViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (importTimer_) importTimer_->invalidate();
    importTimer_.reset();
    if (importer_) importer_->cancel();
    if (!DeviceType::isiPadUI()) {
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
            navigation->setToolbarHidden(false);
    }
}

void USBImportViewController::checkFilesAvailable() {
    auto folder = std::dynamic_pointer_cast<Folder>(folder_);
    if (!importer_ || !folder || importer_->importing() || importer_->cancelled()) return;
    if (importer_->filesAvailable() > 0) importer_->importFilesIntoFolder(folder);
}

// MARK: - Importer messages

void USBImportViewController::fileImportFilesStarted(const std::vector<std::string>& paths) {
    totalFiles_ += static_cast<std::int32_t>(paths.size());
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kDelayedFinishSelector);
    if (progressPanelView_) progressPanelView_->setIsBusy(true, true);
    isImporting_ = true;
    updateProgress();
}

void USBImportViewController::fileImportFileSuccess(const std::string&) {
    FND_ASSERT(fnd::RunLoop::isMainThread(), "not the main thread");
    ++filesImported_;
    updateProgress();
}

void USBImportViewController::fileImportFileError(const std::string&) {
    ++filesFailed_;
    updateProgress();
}

void USBImportViewController::fileImportFileRefused(const std::string&, const std::string& message) {
    refusalMessages_.push_back(message);
}

void USBImportViewController::fileImportFilesFinished() {
    if (importer_ && importer_->hadfilesWithNoExtensions()) {
        showNoExtensionWarning_ = true;
        importer_->setHadfilesWithNoExtensions(false);
    }
    std::weak_ptr<USBImportViewController> weak = sharedSelf<USBImportViewController>();
    fnd::RunLoop::main().performAfterDelay(kFinishDelay, this, kDelayedFinishSelector, fnd::Value(), [weak] {
        if (auto self = weak.lock()) self->delayedFinish();
    });
}

void USBImportViewController::fileImportFilesCancelled() { delayedFinish(); }

void USBImportViewController::delayedFinish() {
    if (progressPanelView_) {
        progressPanelView_->setIsImporting(false, true);
        progressPanelView_->setIsBusy(false, true);
    }
    isImporting_ = false;
    updateProgress();
    if (showNoExtensionWarning_) {
        showNoExtensionWarning_ = false;
        MessageAlert::showErrorMessage(kNoExtensionMessage);
    }
    if (!refusalMessages_.empty()) {
        std::string text;
        for (const auto& message : refusalMessages_)
            text += (text.empty() ? "" : "\n") + message;
        refusalMessages_.clear();
        MessageAlert::showErrorMessage(text);
    }
    fnd::NotificationCenter::defaultCenter().post(kBulkFileImportFinishedNotification);
}

// MARK: - Progress

std::string USBImportViewController::progressText() const {
    if (filesFailed_ > 0) return fnd::format("%i files imported, %i failed", filesImported_, filesFailed_);
    return fnd::format("%i files imported", filesImported_);
}

void USBImportViewController::updateProgress() {
    const std::string text = progressText();
    if (progressPanelView_ && progressPanelView_->importLabel()) progressPanelView_->importLabel()->setText(text);
    if (!importToolbarView_) return;
    if (isImporting_)
        importToolbarView_->setProgress(0.5, true, text, true);
    else
        importToolbarView_->setProgress(0.0, true, totalFiles_ < 1 ? std::string("Waiting for upload") : text, true);
}

void USBImportViewController::doneButton() { dismissViewControllerAnimated(true); }
