#include "Platform/UIKit/HTMLPage.h"

#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace ui {
namespace {

// What every page starts from: the usual presentation of HTML's elements.
constexpr const char* kDefaultStyle = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4,
h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article, nav,
aside, main, figure, figcaption { display: block; }
head, script, style, title, meta, link, noscript, template { display: none; }
html { background-color: white; }
body { margin: 8px; font-family: Helvetica, sans-serif; font-size: 16px; color: black; }
li { display: list-item; }
p, blockquote, ul, ol, dl, figure { margin: 1em 0; }
ul, ol { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul { list-style-type: circle; margin: 0; }
blockquote { margin-left: 40px; margin-right: 40px; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
pre, code, kbd, samp, tt { font-family: Courier, monospace; }
pre { white-space: pre; margin: 1em 0; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
a { color: #0645ad; text-decoration: underline; }
center { text-align: center; }
hr { border: 1px inset; margin: 0.5em auto; }
br { display: block; }
img { display: inline-block; }
table { display: table; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
input, button, select, textarea { display: inline-block; }
video { display: inline-block; width: 320px; height: 180px; background-color: black; }
source, track { display: none; }
)css";

gfx::Color toColor(const litehtml::web_color& c) {
    return gfx::Color::rgb8(c.red, c.green, c.blue, c.alpha / 255.0);
}

gfx::Rect toRect(const litehtml::position& p) {
    return gfx::Rect(p.x, p.y, p.width, p.height);
}

// A CSS family list ("Georgia, serif") as the font names the interface knows, in order.
std::vector<std::string> familyNames(const std::string& list) {
    std::vector<std::string> names;
    std::string item;
    auto flush = [&] {
        std::string name = fnd::text::trimWhitespace(item);
        item.clear();
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'')) name = name.substr(1, name.size() - 2);
        std::string generic = fnd::text::lowercaseString(name);
        if (generic == "sans-serif" || generic == "system-ui" || generic == "-apple-system") name = "Helvetica";
        else if (generic == "serif") name = "Times";
        else if (generic == "monospace") name = "Courier";
        if (!name.empty()) names.push_back(name);
    };
    for (char c : list) {
        if (c == ',') flush();
        else item += c;
    }
    flush();
    return names;
}

// The style part of a font name for a weight and slant.
std::string styleSuffix(int weight, bool italic) {
    if (weight >= 600) return italic ? "-BoldItalic" : "-Bold";
    return italic ? "-Italic" : "";
}

struct PageFont {
    gfx::Font::Ptr font;
    unsigned decoration = 0;
};

} // namespace

class HTMLPage::Container : public litehtml::document_container {
public:
    Container(std::optional<fnd::URL> base, Resources resources)
        : base_(std::move(base)), resources_(std::move(resources)) {}

    void build(const std::string& html) {
        context_.load_master_stylesheet(kDefaultStyle);
        document_ = litehtml::document::createFromString(html.c_str(), this, &context_);
    }

    litehtml::document::ptr document_;
    std::optional<fnd::URL> base_;
    Resources resources_;
    std::string title_;
    std::set<std::string> missingStyleSheets_;
    std::set<std::string> missingImages_;
    std::optional<std::string> clicked_;
    std::string clickedTarget_;
    gfx::Size viewport_;

    // --- fonts and text ---
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        const bool slanted = italic == litehtml::fontStyleItalic;
        gfx::Font::Ptr font;
        for (const std::string& name : familyNames(faceName ? faceName : "")) {
            font = gfx::Font::named(name + styleSuffix(weight, slanted), size);
            if (!font) font = gfx::Font::named(name, size);
            if (font) break;
        }
        if (!font) font = weight >= 600 ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size);
        if (fm) {
            fm->ascent = int(std::ceil(font->ascender()));
            fm->descent = int(std::ceil(-font->descender()));
            fm->height = int(std::ceil(font->lineHeight()));
            fm->x_height = int(std::ceil(font->xHeight()));
            fm->draw_spaces = (decoration & (litehtml::font_decoration_underline |
                                             litehtml::font_decoration_linethrough)) != 0;
        }
        fonts_.push_back(std::make_unique<PageFont>(PageFont{font, decoration}));
        return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
    }
    void delete_font(litehtml::uint_ptr handle) override {
        auto* font = reinterpret_cast<PageFont*>(handle);
        std::erase_if(fonts_, [&](const std::unique_ptr<PageFont>& f) { return f.get() == font; });
    }
    int text_width(const char* text, litehtml::uint_ptr handle) override {
        auto* font = reinterpret_cast<PageFont*>(handle);
        return int(std::ceil(gfx::measureText(text, *font->font).width));
    }
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr handle, litehtml::web_color color,
                   const litehtml::position& pos) override {
        auto& context = *reinterpret_cast<gfx::Context*>(hdc);
        auto* font = reinterpret_cast<PageFont*>(handle);
        context.save();
        applyClip(context);
        const gfx::Color ink = toColor(color);
        gfx::drawText(context, text, gfx::Point{double(pos.x), double(pos.y)}, *font->font, ink);
        if (font->decoration) {
            const double width = gfx::measureText(text, *font->font).width;
            const double baseline = pos.y + font->font->ascender();
            context.setFillColor(ink);
            if (font->decoration & litehtml::font_decoration_underline)
                context.fillRect(gfx::Rect(pos.x, baseline + 1, width, 1));
            if (font->decoration & litehtml::font_decoration_linethrough)
                context.fillRect(gfx::Rect(pos.x, baseline - font->font->xHeight() / 2, width, 1));
            if (font->decoration & litehtml::font_decoration_overline)
                context.fillRect(gfx::Rect(pos.x, pos.y, width, 1));
        }
        context.restore();
    }
    int pt_to_px(int pt) const override { return pt; } // points are the page's pixels
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "Helvetica"; }
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        switch (tt) {
        case litehtml::text_transform_uppercase: text = fnd::text::uppercaseString(text); break;
        case litehtml::text_transform_lowercase: text = fnd::text::lowercaseString(text); break;
        case litehtml::text_transform_capitalize: text = fnd::text::capitalizedString(text); break;
        default: break;
        }
    }

    // --- boxes ---
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        auto& context = *reinterpret_cast<gfx::Context*>(hdc);
        context.save();
        applyClip(context);
        context.setFillColor(toColor(marker.color));
        context.setStrokeColor(toColor(marker.color));
        const gfx::Rect box = toRect(marker.pos);
        switch (marker.marker_type) {
        case litehtml::list_style_type_circle: context.strokeEllipse(gfx::inset(box, 0.5, 0.5)); break;
        case litehtml::list_style_type_square: context.fillRect(box); break;
        case litehtml::list_style_type_disc: context.fillEllipse(box); break;
        default: // numbered markers: the number and a full stop, right-aligned before the item
            if (marker.font) {
                auto* font = reinterpret_cast<PageFont*>(marker.font);
                const std::string text = std::to_string(marker.index) + ".";
                const double width = gfx::measureText(text, *font->font).width;
                gfx::drawText(context, text, gfx::Point{box.maxX() - width, box.minY() - font->font->ascender() / 2},
                              *font->font, toColor(marker.color));
            }
            break;
        }
        context.restore();
    }
    void load_image(const char* src, const char* baseurl, bool) override { (void)image(src, baseurl); }
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
        if (auto picture = image(src, baseurl)) {
            sz.width = int(std::lround(picture->size().width));
            sz.height = int(std::lround(picture->size().height));
        } else {
            sz.width = sz.height = 0;
        }
    }
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        auto& context = *reinterpret_cast<gfx::Context*>(hdc);
        context.save();
        applyClip(context);
        roundedRect(context, toRect(bg.border_box), bg.border_radius);
        context.clip();
        context.clipToRect(toRect(bg.clip_box));
        if (bg.color.alpha) {
            context.setFillColor(toColor(bg.color));
            context.fillRect(toRect(bg.clip_box));
        }
        if (auto picture = bg.image.empty() ? nullptr : image(bg.image.c_str(), bg.baseurl.c_str())) {
            const double w = bg.image_size.width, h = bg.image_size.height;
            if (w > 0 && h > 0) {
                const gfx::Rect area = toRect(bg.clip_box);
                const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                                     bg.repeat == litehtml::background_repeat_repeat_x;
                const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                                     bg.repeat == litehtml::background_repeat_repeat_y;
                double x0 = bg.position_x, y0 = bg.position_y;
                if (repeatX) x0 -= std::ceil((x0 - area.minX()) / w) * w;
                if (repeatY) y0 -= std::ceil((y0 - area.minY()) / h) * h;
                for (double y = y0; y < area.maxY() && (repeatY || y == y0); y += h)
                    for (double x = x0; x < area.maxX() && (repeatX || x == x0); x += w)
                        picture->draw(context, gfx::Rect(x, y, w, h));
            }
        }
        context.restore();
    }
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& pos,
                      bool) override {
        auto& context = *reinterpret_cast<gfx::Context*>(hdc);
        const gfx::Rect box = toRect(pos);
        context.save();
        applyClip(context);
        auto side = [&](const litehtml::border& b, const gfx::Rect& r) {
            if (b.width <= 0 || b.style == litehtml::border_style_none || b.style == litehtml::border_style_hidden)
                return;
            context.setFillColor(toColor(b.color));
            context.fillRect(r);
        };
        side(borders.top, gfx::Rect(box.minX(), box.minY(), box.width(), borders.top.width));
        side(borders.bottom, gfx::Rect(box.minX(), box.maxY() - borders.bottom.width, box.width(), borders.bottom.width));
        side(borders.left, gfx::Rect(box.minX(), box.minY(), borders.left.width, box.height()));
        side(borders.right, gfx::Rect(box.maxX() - borders.right.width, box.minY(), borders.right.width, box.height()));
        context.restore();
    }

    // --- the document's surroundings ---
    void set_caption(const char* caption) override { title_ = caption ? caption : ""; }
    void set_base_url(const char* url) override {
        if (!url) return;
        if (auto resolved = base_ ? fnd::URL::parse(url, *base_) : fnd::URL::parse(url)) base_ = resolved;
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char* url, const litehtml::element::ptr& el) override {
        if (!url) return;
        clicked_ = resolve(url);
        const char* target = el ? el->get_attr("target") : nullptr;
        clickedTarget_ = target ? target : "";
    }
    void set_cursor(const char*) override {}
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override {
        const std::string address = resolve(url, baseurl);
        if (address.empty()) return;
        if (auto sheet = resources_.styleSheet ? resources_.styleSheet(address) : std::nullopt) {
            text = *sheet;
            baseurl = address;
        } else {
            missingStyleSheets_.insert(address);
        }
    }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
        clips_.push_back(toRect(pos));
    }
    void del_clip() override {
        if (!clips_.empty()) clips_.pop_back();
    }
    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, int(viewport_.width), int(viewport_.height));
    }
    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = int(viewport_.width);
        media.height = media.device_height = int(viewport_.height);
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 163;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }

    std::string resolve(const std::string& reference, const std::string& againstBase = {}) const {
        std::optional<fnd::URL> base = base_;
        if (!againstBase.empty())
            if (auto b = base ? fnd::URL::parse(againstBase, *base) : fnd::URL::parse(againstBase)) base = b;
        auto url = base ? fnd::URL::parse(reference, *base) : fnd::URL::parse(reference);
        return url ? url->absoluteString() : std::string();
    }

private:
    gfx::Image::Ptr image(const char* src, const char* baseurl) {
        const std::string address = resolve(src ? src : "", baseurl ? baseurl : "");
        if (address.empty()) return nullptr;
        auto picture = resources_.image ? resources_.image(address) : nullptr;
        if (!picture) missingImages_.insert(address);
        return picture;
    }
    void applyClip(gfx::Context& context) const {
        for (const gfx::Rect& r : clips_) context.clipToRect(r);
    }
    static void roundedRect(gfx::Context& context, const gfx::Rect& r, const litehtml::border_radiuses& radius) {
        context.beginPath();
        if (!radius.top_left_x && !radius.top_right_x && !radius.bottom_left_x && !radius.bottom_right_x) {
            context.addRect(r);
            return;
        }
        context.moveTo(r.minX(), r.midY());
        context.addArcToPoint(r.minX(), r.minY(), r.midX(), r.minY(), radius.top_left_x);
        context.addArcToPoint(r.maxX(), r.minY(), r.maxX(), r.midY(), radius.top_right_x);
        context.addArcToPoint(r.maxX(), r.maxY(), r.midX(), r.maxY(), radius.bottom_right_x);
        context.addArcToPoint(r.minX(), r.maxY(), r.minX(), r.midY(), radius.bottom_left_x);
        context.closePath();
    }

    litehtml::context context_;
    std::vector<std::unique_ptr<PageFont>> fonts_;
    std::vector<gfx::Rect> clips_;
};

HTMLPage::HTMLPage(const std::string& html, std::optional<fnd::URL> baseURL, Resources resources)
    : source_(html), container_(std::make_unique<Container>(std::move(baseURL), std::move(resources))) {
    container_->build(html);
}

HTMLPage::~HTMLPage() {
    // The document hands its fonts back to the container as it goes.
    if (container_) container_->document_.reset();
}

gfx::Size HTMLPage::layout(gfx::Size viewport) {
    container_->viewport_ = viewport;
    auto& document = container_->document_;
    if (!document) return contentSize_ = viewport;
    document->media_changed();
    document->render(std::max(1, int(viewport.width)));
    contentSize_ = gfx::Size{std::max<double>(viewport.width, document->width()), double(document->height())};
    return contentSize_;
}

void HTMLPage::draw(gfx::Context& context, const gfx::Rect& clip) {
    if (!container_->document_) return;
    litehtml::position area(int(std::floor(clip.minX())), int(std::floor(clip.minY())),
                            int(std::ceil(clip.width())) + 1, int(std::ceil(clip.height())) + 1);
    container_->document_->draw(reinterpret_cast<litehtml::uint_ptr>(&context), 0, 0, &area);
}

std::optional<std::string> HTMLPage::linkAt(gfx::Point point, std::string* target) {
    auto& document = container_->document_;
    if (target) target->clear();
    if (!document) return std::nullopt;
    container_->clicked_.reset();
    container_->clickedTarget_.clear();
    litehtml::position::vector redraw;
    const int x = int(point.x), y = int(point.y);
    document->on_mouse_over(x, y, x, y, redraw);
    document->on_lbutton_down(x, y, x, y, redraw);
    document->on_lbutton_up(x, y, x, y, redraw);
    document->on_mouse_leave(redraw);
    if (target && container_->clicked_) *target = container_->clickedTarget_;
    return container_->clicked_;
}

namespace {

std::string tagName(const litehtml::element::ptr& element) {
    const char* name = element->get_tagName();
    return name ? fnd::text::lowercaseString(name) : std::string();
}

litehtml::element::ptr firstVideo(const litehtml::document::ptr& document) {
    if (!document || !document->root()) return nullptr;
    return document->root()->select_one("video");
}

} // namespace

std::vector<std::pair<std::string, std::string>> HTMLPage::elementsAt(gfx::Point point) {
    std::vector<std::pair<std::string, std::string>> found;
    auto& document = container_->document_;
    if (!document || !document->root()) return found;
    const int x = int(point.x), y = int(point.y);
    auto add = [&](const char* tag, const char* reference) {
        for (const auto& [t, u] : found)
            if (t == tag) return;
        if (!reference || !*reference) return;
        const std::string address = container_->resolve(reference);
        if (!address.empty()) found.emplace_back(tag, address);
    };
    for (auto element = document->root()->get_element_by_point(x, y, x, y); element; element = element->parent()) {
        const std::string tag = tagName(element);
        if (tag == "a") add("link", element->get_attr("href"));
        else if (tag == "img") add("img", element->get_attr("src"));
        else if (tag == "video") {
            const char* src = element->get_attr("src");
            if (!src || !*src)
                if (auto source = element->select_one("source")) src = source->get_attr("src");
            add("video", src);
        }
    }
    return found;
}

std::string HTMLPage::firstVideoSource() const {
    auto video = firstVideo(container_->document_);
    if (!video) return {};
    const char* src = video->get_attr("src");
    if (!src || !*src)
        if (auto source = video->select_one("source")) src = source->get_attr("src");
    return src && *src ? container_->resolve(src) : std::string();
}

std::string HTMLPage::firstVideoTitle() const {
    auto video = firstVideo(container_->document_);
    const char* title = video ? video->get_attr("title") : nullptr;
    return title ? title : "";
}

const std::string& HTMLPage::title() const {
    return container_->title_;
}

const std::optional<fnd::URL>& HTMLPage::baseURL() const {
    return container_->base_;
}

const std::set<std::string>& HTMLPage::missingStyleSheets() const {
    return container_->missingStyleSheets_;
}

const std::set<std::string>& HTMLPage::missingImages() const {
    return container_->missingImages_;
}

} // namespace ui
