#include "Platform/UIKit/Pasteboard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageRepresentation.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ui;

namespace {

gfx::Image::Ptr picture() {
    auto c = gfx::Context::makeImage(gfx::Size{4, 2}, false, 1);
    c->setFillColor(gfx::Color(1, 0, 0));
    c->fillRect(gfx::Rect(0, 0, 4, 2));
    return c->makeImage();
}

fnd::Data bytes(const std::string& s) {
    return fnd::Data(s.begin(), s.end());
}

class PasteboardTest : public ::testing::Test {
protected:
    PasteboardTest() { Pasteboard::resetForTesting(); }
    ~PasteboardTest() override { Pasteboard::resetForTesting(); }
    Pasteboard& board = Pasteboard::generalPasteboard();
};

} // namespace

TEST_F(PasteboardTest, TypedReadersConvertWhatTheItemsHold) {
    auto png = gfx::pngRepresentation(*picture());
    auto url = fnd::URL::fileURLWithPath("/tmp/a clip.mp4");
    board.addItems({
        {{"public.png", fnd::Value(png)}, {"_tb_filename", fnd::Value(bytes("IMG 1.png"))}},
        {{"public.url", fnd::Value(url.absoluteString())}, {"_tb_path", fnd::Value(bytes("/x/y.mp4"))}},
        {{"public.jpeg", fnd::Value(bytes("not a picture"))}, {"public.utf8-plain-text", fnd::Value("caption")}},
    });
    ASSERT_EQ(board.numberOfItems(), 3u);
    EXPECT_EQ(*board.items()[0].at("_tb_filename").data(), bytes("IMG 1.png")) << "kept as given";

    auto images = board.images();
    ASSERT_EQ(images.size(), 1u) << "data that is no picture reads as none";
    EXPECT_EQ(images[0]->pixelWidth(), 4);
    ASSERT_EQ(board.URLs().size(), 1u);
    EXPECT_EQ(board.URL()->absoluteString(), url.absoluteString());
    EXPECT_EQ(board.string(), "caption");

    EXPECT_EQ(board.itemSetWithPasteboardTypes(PasteboardTypeListImage()), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(board.itemSetWithPasteboardTypes(PasteboardTypeListURL()), (std::vector<std::size_t>{1}));
    EXPECT_EQ(board.valuesForPasteboardType("_tb_path").size(), 1u);
    EXPECT_EQ(board.valuesForPasteboardType("public.jpeg", std::vector<std::size_t>{0, 1}).size(), 0u);
    EXPECT_TRUE(board.containsPasteboardTypes({"public.jpeg", "public.png"}));
    EXPECT_EQ(board.dataForPasteboardType("public.png"), png);
}

TEST_F(PasteboardTest, WritersReplaceAndNoDataTakesATypeOut) {
    int notices = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        this, PasteboardChangedNotification, &board, [&](const fnd::Notification&) { ++notices; });
    board.setStrings({"one", "two"});
    EXPECT_EQ(board.strings(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(board.dataForPasteboardType(PasteboardTypeString), bytes("one"));
    board.setImages({picture()});
    ASSERT_TRUE(board.image());
    EXPECT_EQ(board.image()->pixelHeight(), 2);
    EXPECT_FALSE(board.string());

    board.setData(bytes("x"), "com.example.custom");
    EXPECT_EQ(board.pasteboardTypes(), (std::vector<std::string>{"com.example.custom"}));
    board.setData(std::nullopt, "com.example.custom");
    EXPECT_EQ(board.numberOfItems(), 0u);
    EXPECT_EQ(board.changeCount(), 4);
    EXPECT_EQ(notices, 4);
    fnd::NotificationCenter::defaultCenter().removeObserver(token);

    // Items added from other threads all arrive.
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                board.addItems({{{PasteboardTypeString, fnd::Value("x")}}});
        });
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(board.numberOfItems(), 200u);
}
