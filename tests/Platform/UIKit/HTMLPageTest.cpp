#include "Platform/UIKit/HTMLPage.h"

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

using ui::HTMLPage;

namespace {

// The page drawn into a white 320-point-wide picture at scale 1.
std::shared_ptr<gfx::Bitmap> render(HTMLPage& page, double height) {
    auto context = gfx::Context::makeImage(gfx::Size(320, height), true, 1);
    context->setFillColor(gfx::Color::whiteColor());
    context->fillRect(gfx::Rect(0, 0, 320, height));
    page.draw(*context, gfx::Rect(0, 0, 320, height));
    return context->makeBitmap();
}

// Red, green and blue of the pixel at (x, y).
std::array<int, 3> rgb(const gfx::Bitmap& bitmap, int x, int y) {
    const gfx::Pixel p = bitmap.pixel(x, y);
    return {p.r, p.g, p.b};
}

std::optional<fnd::URL> base() {
    return fnd::URL::parse("http://127.0.0.1/help/index.html");
}

TEST(HTMLPage, BoxesAndTextAreLaidOutAndDrawnWhereTheStylesPutThem) {
    HTMLPage page(R"(<html><head><title>Help &amp; tips</title>
        <style>body { margin: 0 } #bar { height: 40px; background: #ff0000 }
               .box { width: 100px; height: 50px; background-color: rgb(0, 0, 255); border-top: 4px solid #00ff00 }</style>
        </head><body><div id="bar"></div><div class="box"></div>
        <p style="font-size: 20px">Some words that wrap over more than one line of a narrow phone screen</p></body></html>)",
                  base(), {});
    const gfx::Size size = page.layout(gfx::Size(320, 480));
    EXPECT_EQ(size.width, 320);
    EXPECT_GT(size.height, 40 + 54 + 2 * 20); // the paragraph wrapped onto at least two lines
    EXPECT_EQ(page.title(), "Help & tips");

    auto picture = render(page, size.height);
    EXPECT_EQ(rgb(*picture, 10, 20), (std::array<int, 3>{255, 0, 0}));   // the bar
    EXPECT_EQ(rgb(*picture, 10, 42), (std::array<int, 3>{0, 255, 0}));   // the box's top border
    EXPECT_EQ(rgb(*picture, 50, 70), (std::array<int, 3>{0, 0, 255}));   // the box
    EXPECT_EQ(rgb(*picture, 200, 70), (std::array<int, 3>{255, 255, 255})); // beside the box
    // Some ink of the paragraph's text below the box.
    int dark = 0;
    for (int y = 94; y < int(size.height); ++y)
        for (int x = 0; x < 320; ++x)
            if (rgb(*picture, x, y)[0] < 128) ++dark;
    EXPECT_GT(dark, 200);
}

TEST(HTMLPage, LinksResolveAgainstTheBaseAndOnlyWhereTheyAre) {
    HTMLPage page(R"(<body style="margin:0"><p style="margin:0;height:30px"><a href="more.html#top">More</a></p>
        <p style="margin:0"><a href="http://127.0.0.1/other">Other</a> and plain text</p>
        <a href="#done" style="display:block;height:30px">Done</a></body>)",
                  base(), {});
    page.layout(gfx::Size(320, 480));
    EXPECT_EQ(page.linkAt(gfx::Point(5, 10)), "http://127.0.0.1/help/more.html#top");
    EXPECT_EQ(page.linkAt(gfx::Point(5, 38)), "http://127.0.0.1/other");
    EXPECT_EQ(page.linkAt(gfx::Point(300, 38)), std::nullopt); // past the text on that line
    EXPECT_EQ(page.linkAt(gfx::Point(200, 60)), "http://127.0.0.1/help/index.html#done");
    EXPECT_EQ(page.linkAt(gfx::Point(5, 400)), std::nullopt);
}

TEST(HTMLPage, LinkedStyleSheetsAndPicturesComeFromTheResourcesOrAreListedAsMissing) {
    const std::string html = R"(<head><link rel="stylesheet" href="../style.css"></head>
        <body style="margin:0"><img src="pics/dot.png" width="10" height="10"><div class="x"></div></body>)";
    HTMLPage without(html, base(), {});
    without.layout(gfx::Size(320, 480));
    EXPECT_EQ(without.missingStyleSheets(), (std::set<std::string>{"http://127.0.0.1/style.css"}));
    EXPECT_EQ(without.missingImages(), (std::set<std::string>{"http://127.0.0.1/help/pics/dot.png"}));

    HTMLPage::Resources resources;
    resources.styleSheet = [](const std::string& url) -> std::optional<std::string> {
        if (url != "http://127.0.0.1/style.css") return std::nullopt;
        return ".x { height: 20px; background: #00ff00 }";
    };
    resources.image = [](const std::string&) {
        auto bitmap = gfx::Bitmap::make(10, 10, gfx::BitmapLayout::ARGB32);
        std::fill(bitmap->mutableData(), bitmap->mutableData() + bitmap->stride() * 10, 0xFF);
        bitmap->markDirty();
        return gfx::Image::make(bitmap);
    };
    HTMLPage with(html, base(), resources);
    const gfx::Size size = with.layout(gfx::Size(320, 480));
    EXPECT_TRUE(with.missingStyleSheets().empty());
    EXPECT_TRUE(with.missingImages().empty());
    auto picture = render(with, size.height);
    EXPECT_EQ(rgb(*picture, 100, int(size.height) - 5), (std::array<int, 3>{0, 255, 0}));
}

TEST(HTMLPage, ScriptsNeverRunAndBrokenMarkupStillLaysOut) {
    HTMLPage page("<body><script>document.title = 'x'; while (true) {}</script><div><p>unclosed <b>bold",
                  std::nullopt, {});
    const gfx::Size size = page.layout(gfx::Size(320, 480));
    EXPECT_GT(size.height, 0);
    EXPECT_EQ(page.title(), "");
    HTMLPage empty("", std::nullopt, {});
    EXPECT_GE(empty.layout(gfx::Size(320, 480)).width, 320);
}

} // namespace
