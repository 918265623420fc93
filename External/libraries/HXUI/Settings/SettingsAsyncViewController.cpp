#include "External/libraries/HXUI/Settings/SettingsAsyncViewController.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"

FND_DEFINE_CLASS(SettingsAsyncViewController, "SettingsAsyncViewController", SettingsViewController, c) {
    c.factory();
}

namespace {

thread_local SettingsAsyncViewController::Sections* tLoadSections = nullptr;
thread_local const SettingsAsyncViewController* tLoadScreen = nullptr;

} // namespace

SettingsAsyncViewController::SettingsAsyncViewController(ui::TableViewStyle style) : SettingsViewController(style) {}

SettingsAsyncViewController::~SettingsAsyncViewController() = default;

void SettingsAsyncViewController::setSections(Sections sections) {
    if (tLoadScreen == this && tLoadSections) {
        *tLoadSections = std::move(sections);
        return;
    }
    SettingsViewController::setSections(std::move(sections));
}

void SettingsAsyncViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setup();
    placeBackground();
}

void SettingsAsyncViewController::viewWillAppear(bool animated) {
    SettingsViewController::viewWillAppear(animated);
    if ((!loadedData_ && !isLoading_) || needsReload_) reloadData();
}

void SettingsAsyncViewController::reloadData() {
    if (!visible()) {
        needsReload_ = true;
        return;
    }
    if (isLoading_) setIsLoading(false);
    setIsLoading(true);
    SettingsViewController::setSections({});
    tableView()->reloadData();
    needsReload_ = false;

    const std::uint64_t generation = ++generation_;
    auto self = sharedSelf<SettingsAsyncViewController>();
    fnd::DispatchQueue::global()->async([self, generation] {
        Sections built;
        tLoadScreen = self.get();
        tLoadSections = &built;
        self->loadSections();
        tLoadScreen = nullptr;
        tLoadSections = nullptr;
        // The screen is released on the main thread, with the rows.
        fnd::RunLoop::main().perform([self, generation, built = std::move(built)]() mutable {
            self->finishLoad(generation, std::move(built));
        });
    });
}

void SettingsAsyncViewController::finishLoad(std::uint64_t generation, Sections sections) {
    // A newer load is running: its rows will be the ones shown.
    if (generation != generation_) return;
    SettingsViewController::setSections(std::move(sections));
    loadedData_ = true;
    setIsLoading(false);
    finishedLoadingData();
    tableView()->reloadData();
}

void SettingsAsyncViewController::setIsLoading(bool loading) {
    auto table = tableView();
    if (loading) {
        table->setContentOffset({0, 0}, false);
        loading_ = std::make_shared<SettingsLoadingViewController>();
        auto view = loading_->view();
        view->setFrame(ui::Rect(0, 0, table->bounds().width(), table->bounds().height() + 44));
        table->addSubview(view);
        loading_->beginAppearanceTransition(true, false);
        loading_->endAppearanceTransition();
        savedSeparatorColor_ = table->separatorColor();
        table->setSeparatorColor(gfx::Color::clear());
        table->setUserInteractionEnabled(false);
    } else {
        if (loading_) {
            loading_->view()->removeFromSuperview();
            loading_.reset();
        }
        table->setUserInteractionEnabled(true);
        if (isLoading_) table->setSeparatorColor(savedSeparatorColor_);
        checkDisplayMessage();
        table->setContentOffset({0, -60}, false);
    }
    isLoading_ = loading;
}

void SettingsAsyncViewController::checkDisplayMessage() {
    std::size_t count = 0;
    for (const auto& section : sections()) count += section->items().size();
    if (messageLabel_) {
        messageLabel_->removeFromSuperview();
        messageLabel_.reset();
    }
    if (count > 0) return;
    auto table = tableView();
    const ui::Rect b = table->bounds();
    messageLabel_ = std::make_shared<ui::Label>(ui::Rect(0, b.height() / 2 - 100, b.width(), 100));
    messageLabel_->setFont(gfx::Font::boldSystemFont(16));
    messageLabel_->setTextColor(gfx::Color(0.5, 0.5, 0.5));
    messageLabel_->setShadowColor(gfx::Color(1, 1, 1));
    messageLabel_->setShadowOffset({1, 1});
    messageLabel_->setBackgroundColor(gfx::Color::clear());
    messageLabel_->setNumberOfLines(4);
    messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    messageLabel_->setText(noDataMessage_);
    table->addSubview(messageLabel_);
}
