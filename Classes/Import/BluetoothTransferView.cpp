#include "Classes/Import/BluetoothTransferView.h"

#include "Classes/Import/BTFileCell.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/Screen.h"

BluetoothTransferView BluetoothTransferView::make(const std::string& title) {
    using ui::look::Family;
    constexpr double kBar = 44;
    // Sized for the screen; the autoresizing masks follow whatever frame the presenter gives.
    const auto screen = ui::Screen::mainScreen();
    const gfx::Size area = screen ? screen->applicationFrame().size : gfx::Size{320, 460};
    const double kWidth = area.width, kHeight = area.height;
    BluetoothTransferView v;
    v.view = std::make_shared<ui::View>(gfx::Rect(0, 0, kWidth, kHeight));
    v.view->setBackgroundColor(ui::look::color("BackgroundColor", Family::Dark));
    v.view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);

    v.navigationBar = std::make_shared<ui::NavigationBar>(gfx::Rect(0, 0, kWidth, kBar));
    v.navigationBar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    v.navItem = std::make_shared<ui::NavigationItem>(title);
    v.navigationBar->pushNavigationItem(v.navItem, false);
    v.view->addSubview(v.navigationBar);

    const double margin = ui::look::metric("ContentMarginPhone");
    v.statusLabel = std::make_shared<ui::Label>();
    v.statusLabel->setFrame(gfx::Rect(margin, kBar + 14, kWidth - 2 * margin, 28));
    v.statusLabel->setFont(gfx::Font::boldSystemFont(ui::look::metric("TypeSizeTitle")));
    v.statusLabel->setTextColor(ui::look::color("TextColor", Family::Dark));
    v.statusLabel->setBackgroundColor(gfx::Color::clear());
    v.statusLabel->setTextAlignment(gfx::TextAlignment::Center);
    v.statusLabel->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    v.view->addSubview(v.statusLabel);

    v.subStatusLabel = std::make_shared<ui::Label>();
    v.subStatusLabel->setFrame(gfx::Rect(margin, kBar + 44, kWidth - 2 * margin, 20));
    v.subStatusLabel->setFont(gfx::Font::systemFont(ui::look::metric("TypeSizeDetail")));
    v.subStatusLabel->setTextColor(ui::look::color("SecondaryTextColor", Family::Dark));
    v.subStatusLabel->setBackgroundColor(gfx::Color::clear());
    v.subStatusLabel->setTextAlignment(gfx::TextAlignment::Center);
    v.subStatusLabel->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    v.view->addSubview(v.subStatusLabel);

    const double top = kBar + 76;
    v.tableView = std::make_shared<ui::TableView>(gfx::Rect(0, top, kWidth, kHeight - top), ui::TableViewStyle::Plain);
    v.tableView->setRowHeight(BTFileCell::kRowHeight);
    v.tableView->setBackgroundColor(ui::look::color("SurfaceColor", Family::Dark));
    v.tableView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    v.view->addSubview(v.tableView);
    return v;
}

std::shared_ptr<ui::View> BluetoothTransferView::sectionHeader(const std::string& title) {
    using ui::look::Family;
    constexpr double kHeight = 22; // a plain table's header height
    auto header = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, kHeight));
    header->setBackgroundColor(ui::look::color("SecondarySurfaceColor", Family::Dark));
    const double margin = ui::look::metric("ContentMarginPhone");
    auto label = std::make_shared<ui::Label>(gfx::Rect(margin, 0, 320 - 2 * margin, kHeight));
    label->setText(title);
    label->setFont(gfx::Font::boldSystemFont(18));
    label->setTextColor(ui::look::color("TextColor", Family::Dark));
    label->setBackgroundColor(gfx::Color::clear());
    label->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    header->addSubview(label);
    return header;
}
