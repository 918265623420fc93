#include "Platform/UIKit/TableViewCell.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"

#include <algorithm>

FND_DEFINE_CLASS(ui::TableViewCell, "UITableViewCell", ui::View, c) {
    c.factory();
    c.setter("setAccessoryType:", &ui::TableViewCell::setAccessoryType);
    c.setter("setSelectionStyle:", &ui::TableViewCell::setSelectionStyle);
}

namespace ui {
namespace {

constexpr double kTableViewCellMargin = 10;
constexpr double kEditingControlWidth = 32;
constexpr double kDeleteButtonMinimumWidth = 64;

// The standard accessories drawn as glyphs: a chevron or a check mark.
class AccessoryGlyph : public View {
public:
    AccessoryGlyph(TableViewCellAccessoryType type, std::optional<gfx::Color> checkColor)
        : View(Rect(0, 0, type == TableViewCellAccessoryType::Checkmark ? 14 : 10, 14)), type_(type),
          checkColor_(checkColor) {
        setBackgroundColor(std::nullopt);
        setUserInteractionEnabled(false);
    }

protected:
    void drawRect(gfx::Context& c, const Rect& r) override {
        bool check = type_ == TableViewCellAccessoryType::Checkmark;
        c.setStrokeColor(check ? checkColor_.value_or(gfx::Color(0.2, 0.32, 0.53))
                               : gfx::Color(0.5, 0.5, 0.5));
        c.setLineWidth(3);
        c.beginPath();
        if (check) {
            c.moveTo(r.minX() + 1, r.midY());
            c.lineTo(r.minX() + r.width() * 0.4, r.maxY() - 2);
            c.lineTo(r.maxX() - 1, r.minY() + 1);
        } else {
            c.moveTo(r.minX() + 2, r.minY() + 2);
            c.lineTo(r.maxX() - 2, r.midY());
            c.lineTo(r.minX() + 2, r.maxY() - 2);
        }
        c.strokePath();
    }

private:
    TableViewCellAccessoryType type_;
    std::optional<gfx::Color> checkColor_;
};

// The detail button's face: a blue disc with a white chevron, drawn over the tappable button.
class DetailGlyph : public View {
public:
    DetailGlyph() : View(Rect(4, 5, 21, 21)) {
        setBackgroundColor(std::nullopt);
        setUserInteractionEnabled(false);
    }

protected:
    void drawRect(gfx::Context& c, const Rect& r) override {
        c.setFillColor(gfx::Color(0.16, 0.44, 0.87));
        c.fillEllipse(gfx::inset(r, 1, 1));
        c.setStrokeColor(gfx::Color::whiteColor());
        c.setLineWidth(2.5);
        c.beginPath();
        c.moveTo(r.midX() - 2.5, r.minY() + 6);
        c.lineTo(r.midX() + 2.5, r.midY());
        c.lineTo(r.midX() - 2.5, r.maxY() - 6);
        c.strokePath();
    }
};

// The reorder handle: three short lines.
class ReorderGlyph : public View {
public:
    ReorderGlyph() {
        setBackgroundColor(std::nullopt);
        setUserInteractionEnabled(false);
    }

protected:
    void drawRect(gfx::Context& c, const Rect& r) override {
        c.setStrokeColor(look::color("SecondaryTextColor"));
        c.setLineWidth(2);
        c.beginPath();
        for (int i = -1; i <= 1; ++i) {
            const double y = r.midY() + i * 5;
            c.moveTo(r.midX() - 9, y);
            c.lineTo(r.midX() + 9, y);
        }
        c.strokePath();
    }
};

std::shared_ptr<Label> makeLabel(double size, bool bold, gfx::Color color) {
    auto label = std::make_shared<Label>();
    label->setBackgroundColor(std::nullopt);
    label->setFont(bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size));
    label->setTextColor(color);
    label->setHighlightedTextColor(gfx::Color(1, 1, 1));
    return label;
}

} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(gfx::Color(1, 1, 1));
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setBackgroundColor(std::nullopt);
    addSubview(contentView_);
    separator_ = std::make_shared<View>();
    separator_->setUserInteractionEnabled(false);
    addSubview(separator_);
}

TableViewCell::~TableViewCell() = default;

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ =
            style_ == TableViewCellStyle::Value2
                ? makeLabel(12, true, gfx::Color(0.32, 0.4, 0.57))
                : makeLabel(style_ == TableViewCellStyle::Default ? 20 : 17, true, gfx::Color(0, 0, 0));
        if (style_ == TableViewCellStyle::Value2) textLabel_->setTextAlignment(TextAlignment::Right);
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        switch (style_) {
        case TableViewCellStyle::Value1:
            detailTextLabel_ = makeLabel(17, false, gfx::Color(0.22, 0.33, 0.53));
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            detailTextLabel_ = makeLabel(15, true, gfx::Color(0, 0, 0));
            break;
        default:
            detailTextLabel_ = makeLabel(14, false, gfx::Color(0.5, 0.5, 0.5));
            break;
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        contentView_->insertSubviewAtIndex(imageView_, 0);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setBackgroundView(const View::Ptr& view) {
    if (backgroundView_ == view) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view) insertSubviewAtIndex(view, 0);
    updateBackgrounds();
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(const View::Ptr& view) {
    if (selectedBackgroundView_ == view) return;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = view;
    if (view) insertSubviewBelowSubview(view, contentView_);
    updateBackgrounds();
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    if (type == accessoryType_) return;
    accessoryType_ = type;
    updateAccessory();
}

void TableViewCell::setCheckmarkColor(std::optional<gfx::Color> color) {
    if (color == checkmarkColor_) return;
    checkmarkColor_ = color;
    updateAccessory();
}

void TableViewCell::setAccessoryView(const View::Ptr& view) {
    if (view == accessoryView_) return;
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = view;
    updateAccessory();
}

void TableViewCell::updateAccessory() {
    if (standardAccessory_) standardAccessory_->removeFromSuperview();
    standardAccessory_.reset();
    if (accessoryButton_) accessoryButton_->removeFromSuperview();
    accessoryButton_.reset();
    if (accessoryView_) {
        addSubview(accessoryView_);
    } else if (accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton) {
        accessoryButton_ = Button::buttonWithType(ButtonType::DetailDisclosure);
        std::weak_ptr<TableViewCell> weak = weakSelf<TableViewCell>();
        accessoryButton_->addTarget(
            fnd::TargetAction(accessoryButton_, "accessoryTapped:",
                              std::function<void(Button&, fnd::Object*)>([weak](Button&, fnd::Object*) {
                                  auto self = weak.lock();
                                  if (self && self->accessoryTapped_) self->accessoryTapped_();
                              })),
            ControlEventTouchUpInside);
        if (accessoryButton_->bounds().size == Size{}) accessoryButton_->setFrame(Rect(0, 0, 29, 31));
        accessoryButton_->addSubview(std::make_shared<DetailGlyph>());
        addSubview(accessoryButton_);
    } else if (accessoryType_ != TableViewCellAccessoryType::None) {
        standardAccessory_ = std::make_shared<AccessoryGlyph>(accessoryType_, checkmarkColor_);
        addSubview(standardAccessory_);
    }
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateBackgrounds();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateBackgrounds();
}

void TableViewCell::updateBackgrounds() {
    bool lit = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (lit && !selectedBackgroundView_) {
        selectedBackgroundView_ = std::make_shared<View>(bounds());
        selectedBackgroundView_->setBackgroundColor(selectionStyle_ == TableViewCellSelectionStyle::Gray
                                                        ? gfx::Color(0.75, 0.75, 0.75)
                                                        : gfx::Color(0.02, 0.55, 0.96));
        insertSubviewBelowSubview(selectedBackgroundView_, contentView_);
    }
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!lit);
    if (backgroundView_) backgroundView_->setHidden(lit && selectedBackgroundView_);
    for (const auto& label : {textLabel_, detailTextLabel_})
        if (label) label->setHighlighted(lit);
}

void TableViewCell::setShowsReorderControl(bool on) {
    if (on == showsReorderControl_) return;
    showsReorderControl_ = on;
    setNeedsLayout();
}

std::optional<Rect> TableViewCell::reorderControlFrame() const {
    if (!editing_ || !showsReorderControl_ || deleteButton_) return std::nullopt;
    const Rect b = bounds();
    return Rect(b.maxX() - kReorderControlWidth, b.y(), kReorderControlWidth, b.height());
}

void TableViewCell::setEditing(bool editing, bool) {
    if (editing == editing_) return;
    editing_ = editing;
    if (editing) hideDeleteConfirmation();
    setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> confirmed) {
    hideDeleteConfirmation();
    deleteConfirmed_ = std::move(confirmed);
    deleteButton_ = Button::buttonWithType(ButtonType::Custom);
    deleteButton_->setTitle(title, ControlStateNormal);
    deleteButton_->setTitleColor(gfx::Color(1, 1, 1), ControlStateNormal);
    deleteButton_->setBackgroundColor(gfx::Color(0.8, 0.1, 0.1));
    deleteButton_->layer()->setCornerRadius(5);
    std::weak_ptr<TableViewCell> weak = weakSelf<TableViewCell>();
    deleteButton_->addTarget(
        fnd::TargetAction(deleteButton_, "confirmDelete:",
                          std::function<void(Button&, fnd::Object*)>([weak](Button&, fnd::Object*) {
                              auto self = weak.lock();
                              if (!self || !self->deleteConfirmed_) return;
                              auto confirmed = self->deleteConfirmed_;
                              confirmed();
                          })),
        ControlEventTouchUpInside);
    auto font = gfx::Font::boldSystemFont(15);
    double width = std::max(kDeleteButtonMinimumWidth, gfx::measureText(title, *font).width + 24);
    Rect b = bounds();
    deleteButton_->setFrame(
        Rect(b.maxX() - kTableViewCellMargin - width, b.y() + 7, width, std::max(0.0, b.height() - 14)));
    addSubview(deleteButton_);
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    deleteConfirmed_ = nullptr;
    setNeedsLayout();
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, gfx::Color color) {
    separatorTakesRoom_ = style != TableViewCellSeparatorStyle::None;
    setNeedsLayout();
    separator_->setHidden(style == TableViewCellSeparatorStyle::None);
    separator_->setBackgroundColor(color);
}

void TableViewCell::prepareForReuse() {
    hideDeleteConfirmation();
    setSelected(false);
    setHighlighted(false);
    setAlpha(1);
}

Rect TableViewCell::contentFrame() const {
    Rect b = bounds();
    double left = editing_ ? kEditingControlWidth : 0;
    double right = b.width();
    View* accessory = accessoryView_     ? accessoryView_.get()
                      : accessoryButton_ ? static_cast<View*>(accessoryButton_.get())
                                         : standardAccessory_.get();
    if (deleteButton_)
        right = deleteButton_->frame().minX();
    else if (editing_ && showsReorderControl_)
        right -= kReorderControlWidth;
    else if (accessory && !editing_)
        right -= accessory->bounds().width() + 2 * kTableViewCellMargin;
    // A table's separator line takes the row's last point from the content.
    const double height = separatorTakesRoom_ ? std::max(0.0, b.height() - 1) : b.height();
    return Rect(b.x() + left, b.y(), std::max(0.0, right - left), height);
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    Rect content = contentFrame();
    contentView_->setFrame(content);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    bringSubviewToFront(separator_);
    View* accessory = accessoryView_     ? accessoryView_.get()
                      : accessoryButton_ ? static_cast<View*>(accessoryButton_.get())
                                         : standardAccessory_.get();
    if (accessory) {
        Size s = accessory->bounds().size;
        accessory->setFrame(
            Rect(b.maxX() - kTableViewCellMargin - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height));
        accessory->setHidden(editing_ || deleteButton_);
    }
    if (auto handle = reorderControlFrame()) {
        if (!reorderControl_) {
            reorderControl_ = std::make_shared<ReorderGlyph>();
            addSubview(reorderControl_);
        }
        reorderControl_->setFrame(*handle);
        bringSubviewToFront(reorderControl_);
    } else if (reorderControl_) {
        reorderControl_->removeFromSuperview();
        reorderControl_.reset();
    }
    if (deleteButton_) {
        Rect f = deleteButton_->frame();
        deleteButton_->setFrame(
            Rect(b.maxX() - kTableViewCellMargin - f.width(), b.y() + 7, f.width(), std::max(0.0, b.height() - 14)));
        bringSubviewToFront(deleteButton_);
    }

    // The standard styles' subviews, in the content view's space.
    Rect area(kTableViewCellMargin + indentationLevel_ * indentationWidth_, 0, 0, content.height());
    area.size.width = std::max(0.0, content.width() - area.x() - kTableViewCellMargin);
    if (imageView_ && imageView_->image()) {
        Size s = imageView_->image()->size();
        double h = std::min(s.height, content.height());
        double w = s.height > 0 ? s.width * h / s.height : s.width;
        imageView_->setFrame(Rect(area.x(), (content.height() - h) / 2, w, h));
        area.origin.x += w + kTableViewCellMargin;
        area.size.width = std::max(0.0, area.width() - w - kTableViewCellMargin);
    } else if (imageView_) {
        imageView_->setFrame(Rect(area.x(), 0, 0, 0));
    }
    // The separator starts where the row's text does, as the platform insets it: past the
    // picture, never nearer the edge than the look's inset.
    const double inset = std::max(look::metric("SeparatorInset"), content.x() + area.x());
    separator_->setFrame(Rect(b.x() + inset, b.maxY() - 1, std::max(0.0, b.width() - inset), 1));
    auto fit = [](const std::shared_ptr<Label>& l, double maxWidth) {
        Size s = l->sizeThatFits({maxWidth, 0});
        return Size{std::min(s.width, maxWidth), s.height};
    };
    switch (style_) {
    case TableViewCellStyle::Default:
        if (textLabel_) textLabel_->setFrame(area);
        break;
    case TableViewCellStyle::Value1: {
        Size d = detailTextLabel_ ? fit(detailTextLabel_, area.width()) : Size{};
        if (detailTextLabel_)
            detailTextLabel_->setFrame(Rect(area.maxX() - d.width, 0, d.width, content.height()));
        if (textLabel_) {
            Size t = fit(textLabel_, std::max(0.0, area.width() - d.width - kTableViewCellMargin));
            textLabel_->setFrame(Rect(area.x(), 0, t.width, content.height()));
        }
        break;
    }
    case TableViewCellStyle::Value2: {
        double split = 67;
        if (textLabel_) textLabel_->setFrame(Rect(area.x(), 0, split, content.height()));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(
                Rect(area.x() + split + 6, 0, std::max(0.0, area.width() - split - 6), content.height()));
        break;
    }
    case TableViewCellStyle::Subtitle: {
        double th = textLabel_ ? fit(textLabel_, area.width()).height : 0;
        double dh = detailTextLabel_ && !detailTextLabel_->text().empty()
                        ? fit(detailTextLabel_, area.width()).height
                        : 0;
        double top = (content.height() - th - dh) / 2;
        if (textLabel_) textLabel_->setFrame(Rect(area.x(), top, area.width(), th));
        if (detailTextLabel_) detailTextLabel_->setFrame(Rect(area.x(), top + th, area.width(), dh));
        break;
    }
    }
}

} // namespace ui
