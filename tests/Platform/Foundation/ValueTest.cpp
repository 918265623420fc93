#include "Platform/Foundation/Value.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyListShape.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

using fnd::Array;
using fnd::Data;
using fnd::Date;
using fnd::Dictionary;
using fnd::Value;

namespace {

Data valueBytesOf(std::string_view text) {
    return Data(text.begin(), text.end());
}

std::string textOf(const Data& data) {
    return std::string(data.begin(), data.end());
}

Value sampleDictionary() {
    return Value(Dictionary{
        {"name", "Holiday"},
        {"count", 42},
        {"ratio", 0.25},
        {"hidden", false},
        {"created", Date{12345.0}},
        {"thumb", Data{0x00, 0xFF, 0x10}},
        {"tags", Array{"a", "b", Array{1, 2}}},
        {"nested", Dictionary{{"deep", Dictionary{{"x", -7}}}}},
    });
}

// A binary list of `depth` arrays, each holding the next: the smallest deep file there is.
Data deeplyNestedBinaryList(std::size_t depth) {
    Data out = valueBytesOf("bplist00");
    std::vector<std::uint32_t> offsets;
    auto putBE = [&](std::uint64_t v, int size) {
        for (int i = size - 1; i >= 0; --i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (std::size_t i = 0; i < depth; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        if (i + 1 < depth) {
            out.push_back(0xA1);
            putBE(i + 1, 4);
        } else {
            out.push_back(0xA0);
        }
    }
    std::uint64_t table = out.size();
    for (auto o : offsets)
        putBE(o, 4);
    for (int i = 0; i < 6; ++i)
        out.push_back(0);
    out.push_back(4);
    out.push_back(4);
    putBE(depth, 8);
    putBE(0, 8);
    putBE(table, 8);
    return out;
}

// A binary list where each array holds the next one twice: 2^levels nodes once expanded.
Data sharedContainerBinaryList(std::size_t levels) {
    Data out = valueBytesOf("bplist00");
    std::vector<std::uint8_t> offsets;
    for (std::size_t i = 0; i < levels; ++i) {
        offsets.push_back(static_cast<std::uint8_t>(out.size()));
        if (i + 1 < levels) {
            out.push_back(0xA2);
            out.push_back(static_cast<std::uint8_t>(i + 1));
            out.push_back(static_cast<std::uint8_t>(i + 1));
        } else {
            out.push_back(0xA0);
        }
    }
    std::uint64_t table = out.size();
    for (auto o : offsets)
        out.push_back(o);
    for (int i = 0; i < 6; ++i)
        out.push_back(0);
    out.push_back(1);
    out.push_back(1);
    for (std::uint64_t v : {std::uint64_t{levels}, std::uint64_t{0}, table})
        for (int i = 7; i >= 0; --i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

bool valueHavePlistutil() {
    return std::system("command -v plistutil >/dev/null 2>&1") == 0;
}

} // namespace

TEST(Value, TypedAccessAnswersOnlyForItsOwnType) {
    Value dict = sampleDictionary();
    EXPECT_TRUE(dict.isDictionary());
    EXPECT_EQ(dict.count(), 8u);
    EXPECT_EQ(dict["name"].stringValue(), "Holiday");
    EXPECT_EQ(dict["count"].integerValue(), 42);
    EXPECT_EQ(dict["created"].date(), Date{12345.0});
    EXPECT_EQ(*dict["thumb"].data(), (Data{0x00, 0xFF, 0x10}));
    EXPECT_EQ(dict["tags"].at(2).at(1).integerValue(), 2);
    EXPECT_EQ(dict["nested"]["deep"]["x"].integerValue(), -7);

    // Absent keys, indexes past the end and lookups on the wrong type all read as null.
    EXPECT_TRUE(dict["missing"].isNull());
    EXPECT_TRUE(dict["tags"].at(3).isNull());
    EXPECT_TRUE(dict["name"]["x"].isNull());
    EXPECT_TRUE(dict["count"].at(0).isNull());
    EXPECT_EQ(dict["count"].string(), nullptr);
    EXPECT_EQ(dict["name"].array(), nullptr);
    EXPECT_EQ(dict["name"].dictionary(), nullptr);
    EXPECT_EQ(dict["name"].data(), nullptr);
    EXPECT_FALSE(dict["name"].date());
    EXPECT_EQ(dict["count"].stringValue(), "");
    EXPECT_EQ(dict["name"].count(), 0u);
    EXPECT_EQ(Value(5).mutableArray(), nullptr);
    EXPECT_EQ(Value("x").mutableDictionary(), nullptr);
}

TEST(Value, CopiesShareStorageUntilOneChanges) {
    Value original(Array{1, 2, 3});
    Value copy = original;
    EXPECT_EQ(copy.array(), original.array()); // shared, not copied

    copy.mutableArray()->push_back(4);
    EXPECT_EQ(original.count(), 3u);
    EXPECT_EQ(copy.count(), 4u);
    EXPECT_NE(copy.array(), original.array());

    // A value that owns its storage alone changes in place.
    const Array* before = copy.array();
    copy.mutableArray()->push_back(5);
    EXPECT_EQ(copy.array(), before);

    Value dict(Dictionary{{"a", 1}});
    Value dictCopy = dict;
    (*dictCopy.mutableDictionary())["b"] = 2;
    EXPECT_TRUE(dict["b"].isNull());
    EXPECT_EQ(dictCopy["b"].integerValue(), 2);

    // Nested values are values too: changing an inner copy leaves the outer original alone.
    Value outer(Dictionary{{"list", Array{1}}});
    Value outerCopy = outer;
    Value inner = outerCopy["list"];
    inner.mutableArray()->push_back(2);
    (*outerCopy.mutableDictionary())["list"] = inner;
    EXPECT_EQ(outer["list"].count(), 1u);
    EXPECT_EQ(outerCopy["list"].count(), 2u);
}

TEST(Value, EqualityNeedsTheSameTypeAndContents) {
    struct Case {
        Value a, b;
        bool equal;
    };
    const Case cases[] = {
        {Value(), Value(nullptr), true},
        {Value(1), Value(1), true},
        {Value(1), Value(1.0), false},
        {Value(1), Value(true), false},
        {Value(0.5), Value(0.5), true},
        {Value(std::nan("")), Value(std::nan("")), false},
        {Value("a"), Value("a"), true},
        {Value("a"), Value("A"), false},
        {Value(Data{1}), Value(Data{1}), true},
        {Value(Data{1}), Value("\x01"), false},
        {Value(Date{1.5}), Value(Date{1.5}), true},
        {Value(Date{1.5}), Value(1.5), false},
        {Value(Array{1, "x"}), Value(Array{1, "x"}), true},
        {Value(Array{1, "x"}), Value(Array{"x", 1}), false},
        {Value(Array{}), Value(Dictionary{}), false},
        {sampleDictionary(), sampleDictionary(), true},
        {Value(Dictionary{{"a", 1}}), Value(Dictionary{{"a", 2}}), false},
        {Value(Dictionary{{"a", 1}}), Value(Dictionary{{"b", 1}}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal)
            << static_cast<int>(c.a.type()) << " vs " << static_cast<int>(c.b.type());
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(Value, ReadingsFollowNumbersAndTexts) {
    struct Case {
        Value value;
        bool b;
        long long integer;
        int int32;
        double real;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const long long maxLL = std::numeric_limits<long long>::max();
    const long long minLL = std::numeric_limits<long long>::min();
    const Case cases[] = {
        {Value(), false, 0, 0, 0},
        {Value(true), true, 1, 1, 1},
        {Value(false), false, 0, 0, 0},
        {Value(-7), true, -7, -7, -7},
        {Value(0x1'0000'0005LL), true, 0x1'0000'0005LL, 5, 4294967301.0},
        {Value(2.9), true, 2, 2, 2.9},
        {Value(-2.9), true, -2, -2, -2.9},
        {Value(0.25), true, 0, 0, 0.25},
        {Value(1e300), true, maxLL, 2147483647, 1e300},
        {Value(-inf), true, minLL, -2147483647 - 1, -inf},
        {Value(std::nan("")), true, 0, 0, std::nan("")},
        {Value("12abc"), true, 12, 12, 12},
        {Value("  -3.5e1x"), true, -3, -3, -35},
        {Value("YES"), true, 0, 0, 0},
        {Value("true"), true, 0, 0, 0},
        {Value("NO"), false, 0, 0, 0},
        {Value("0.5"), false, 0, 0, 0.5},
        {Value("3000000000"), true, 3000000000LL, 2147483647, 3e9},
        {Value(""), false, 0, 0, 0},
        {Value(Data{1}), false, 0, 0, 0},
        {Value(Date{5}), false, 0, 0, 0},
        {Value(Array{1}), false, 0, 0, 0},
        {Value(Dictionary{{"a", 1}}), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.value.type()));
        EXPECT_EQ(c.value.boolValue(), c.b);
        EXPECT_EQ(c.value.integerValue(), c.integer);
        EXPECT_EQ(c.value.intValue(), c.int32);
        if (std::isnan(c.real))
            EXPECT_TRUE(std::isnan(c.value.doubleValue()));
        else
            EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.real);
    }
}

TEST(ValuePlist, EveryTypeRoundTripsInBothFormats) {
    const Value cases[] = {
        Value(true),
        Value(false),
        Value(0),
        Value(-1),
        Value(std::numeric_limits<std::int64_t>::min()),
        Value(std::numeric_limits<std::int64_t>::max()),
        Value(0x1'0000'0000LL),
        Value(0.1),
        Value(-1e300),
        Value(3.0),
        Value(""),
        Value("plain"),
        Value("<tag> & \"quotes\" 'apostrophes' ]]>"),
        Value("na\xC3\xAFve \xE2\x9C\x93 \xF0\x9F\x98\x80"),
        Value(Data{}),
        Value(Data{0, 1, 2, 0xFF, 0}),
        Value(Date{0}),
        Value(Date{-86400 * 365.0}),
        Value(Date{600000000}),
        Value(Array{}),
        Value(Array{1, "two", 3.5, Array{Array{}}, Dictionary{}}),
        Value(Dictionary{}),
        Value(Dictionary{{"", 1}, {"key with spaces", "v"}, {"\xC3\xA9t\xC3\xA9", Array{false}}}),
        sampleDictionary(),
    };
    for (auto format : {Value::Format::XML, Value::Format::Binary}) {
        for (const Value& value : cases) {
            SCOPED_TRACE(textOf(Value(Array{value}).toPlistData()));
            Data bytes = value.toPlistData(format);
            ASSERT_FALSE(bytes.empty());
            if (format == Value::Format::Binary)
                EXPECT_EQ(textOf(Data(bytes.begin(), bytes.begin() + 8)), "bplist00");
            else
                EXPECT_NE(textOf(bytes).find("<plist"), std::string::npos);
            auto back = Value::fromPlistData(bytes);
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, value);
        }
    }
}

// Bools, integers and ASCII texts are written without the library; what lands in a file (or in an
// attribute that other tools read) must stay the library's bytes, up to the widths' edges.
TEST(ValuePlist, SingleScalarsInBinaryAreTheLibrarysOwnBytes) {
    auto libraryBytesOf = [](plist_t node) {
        char* out = nullptr;
        std::uint32_t length = 0;
        plist_to_bin(node, &out, &length);
        Data bytes(out, out + length);
        plist_to_bin_free(out);
        plist_free(node);
        return bytes;
    };
    std::vector<std::pair<Value, plist_t>> cases = {
        {Value(false), plist_new_bool(0)},
        {Value(true), plist_new_bool(1)},
    };
    for (std::int64_t n : {std::int64_t{0}, std::int64_t{1}, std::int64_t{255}, std::int64_t{256},
                           std::int64_t{65535}, std::int64_t{65536}, std::int64_t{4294967295}, std::int64_t{4294967296},
                           std::numeric_limits<std::int64_t>::max(), std::int64_t{-1},
                           std::numeric_limits<std::int64_t>::min()})
        cases.emplace_back(Value(n), plist_new_uint(static_cast<std::uint64_t>(n)));
    // Lengths about the inline limit (15), the one-byte count, the one-byte offset table (a
    // table at 255 or 256) and past the longest text written here (4096).
    for (std::size_t length : {0, 1, 14, 15, 16, 244, 245, 246, 247, 255, 256, 4096, 4097, 70000}) {
        const std::string text(length, 'x');
        cases.emplace_back(Value(text), plist_new_string(text.c_str()));
    }
    for (const char* text : {"\x01\t\n\x7F", "5C3A1E2B-0D4F-4A6B-9C8D-100000009999", "caf\xC3\xA9", "\xF0\x9F\x98\x80"})
        cases.emplace_back(Value(text), plist_new_string(text));
    for (auto& [value, node] : cases) {
        SCOPED_TRACE(textOf(value.toPlistData()));
        const Data ours = value.toPlistData(Value::Format::Binary);
        EXPECT_EQ(ours, libraryBytesOf(node));
        EXPECT_EQ(Value::fromPlistData(ours), value);
    }
    EXPECT_TRUE(Value(std::string("a\0b", 3)).toPlistData(Value::Format::Binary).empty());
}

TEST(ValuePlist, DatesKeepWhatEachFormatKeeps) {
    struct Case {
        double seconds;
        double binary; // read back from a binary list
        double xml;    // read back from an XML list: whole seconds, truncated toward zero
    };
    const Case cases[] = {
        {0.5, 0.5, 0},
        {123456789.123456, 123456789.123456, 123456789},
        {-100.25, -100.25, -100},
        {-3600.75, -3600.75, -3600},
        {1e12, 2147483647, 2147483647},        // past 2069: clamped to the format's range
        {-1e12, -2147483648.0, -2147483648.0}, // before 1933
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Value value(Dictionary{{"d", Date{c.seconds}}});
        auto binary = Value::fromPlistData(value.toPlistData(Value::Format::Binary));
        auto xml = Value::fromPlistData(value.toPlistData(Value::Format::XML));
        ASSERT_TRUE(binary && xml);
        EXPECT_NEAR((*binary)["d"].date()->secondsSinceReference, c.binary, 2e-6);
        EXPECT_EQ((*xml)["d"].date()->secondsSinceReference, c.xml);
    }
}

TEST(ValuePlist, ValuesAListCannotHoldAreNotWritten) {
    testsupport::TempDir dir;
    const Value cases[] = {
        Value(),
        Value(Array{1, Value()}),
        Value(Dictionary{{"a", Dictionary{{"b", Value()}}}}),
        Value(std::string("a\0b", 3)),
        Value(Dictionary{{std::string("k\0", 2), 1}}),
    };
    for (const Value& value : cases) {
        EXPECT_TRUE(value.toPlistData(Value::Format::XML).empty());
        EXPECT_TRUE(value.toPlistData(Value::Format::Binary).empty());
        EXPECT_FALSE(value.writePlistFile(dir.file("out.plist")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.plist")));
    }

    // Nesting is bounded on the way out as on the way in.
    Value deep(Array{});
    for (std::size_t i = 0; i < fnd::kMaxPropertyListDepth; ++i)
        deep = Value(Array{deep});
    EXPECT_TRUE(deep.toPlistData(Value::Format::Binary).empty());
    Value fits(Array{});
    for (std::size_t i = 0; i + 1 < fnd::kMaxPropertyListDepth; ++i)
        fits = Value(Array{fits});
    EXPECT_EQ(Value::fromPlistData(fits.toPlistData(Value::Format::Binary)), fits);
    EXPECT_EQ(Value::fromPlistData(fits.toPlistData(Value::Format::XML)), fits);
}

TEST(ValuePlist, MalformedOrHostileSourcesGiveNoValue) {
    Data binary = sampleDictionary().toPlistData(Value::Format::Binary);
    Data xml = sampleDictionary().toPlistData(Value::Format::XML);
    std::string deepXML = "<plist version=\"1.0\">";
    for (int i = 0; i < 100000; ++i)
        deepXML += "<array>";
    for (int i = 0; i < 100000; ++i)
        deepXML += "</array>";
    deepXML += "</plist>";

    // The key "name" with a NUL in place of its "a" (the library aborts on such keys).
    Data nulKey = binary;
    std::string_view marked("\x54name", 5);
    auto found = std::search(nulKey.begin(), nulKey.end(), marked.begin(), marked.end());
    ASSERT_NE(found, nulKey.end());
    found[2] = 0;

    struct Case {
        const char* what;
        Data bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"binary key holding a NUL", nulKey},
        {"garbage", valueBytesOf("not a property list at all")},
        {"binary header only", valueBytesOf("bplist00")},
        {"binary cut short", Data(binary.begin(), binary.begin() + binary.size() / 2)},
        {"binary without its last byte", Data(binary.begin(), binary.end() - 1)},
        {"XML cut short", Data(xml.begin(), xml.begin() + xml.size() / 2)},
        {"XML with a value and no key", valueBytesOf("<plist><dict><string>a</string></dict></plist>")},
        {"XML with an unknown element", valueBytesOf("<plist><array><unknown/></array></plist>")},
        {"XML with nothing in it", valueBytesOf("<plist></plist>")},
        {"XML with mismatched tags", valueBytesOf("<plist><array><string>x</array></string></plist>")},
        {"XML with an open comment", valueBytesOf("<plist><!-- <array></plist>")},
        {"binary nested 100000 deep", deeplyNestedBinaryList(100000)},
        {"XML nested 100000 deep", valueBytesOf(deepXML)},
        {"binary sharing containers 2^40 times", sharedContainerBinaryList(40)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Value::fromPlistData(c.bytes)) << c.what;

    // Every single-byte corruption of a binary list either reads as some value or as none; it
    // never crashes (the sanitizers watch this loop).
    for (std::size_t i = 0; i < binary.size(); ++i) {
        for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            Data corrupt = binary;
            corrupt[i] ^= flip;
            (void)Value::fromPlistData(corrupt);
        }
    }
    // A file within the limits reads.
    EXPECT_TRUE(Value::fromPlistData(deeplyNestedBinaryList(100)));
}

TEST(ValuePlist, FilesAreWrittenAtomicallyAndMissingOnesGiveNoValue) {
    testsupport::TempDir dir;
    std::string path = dir.file("settings.plist");
    EXPECT_FALSE(Value::readPlistFile(path));
    EXPECT_FALSE(Value::readPlistFile(dir.path().string())); // a folder is not a list

    Value first(Dictionary{{"version", 1}});
    Value second = sampleDictionary();
    ASSERT_TRUE(first.writePlistFile(path));
    ASSERT_TRUE(second.writePlistFile(path, Value::Format::Binary));
    EXPECT_EQ(Value::readPlistFile(path), second);
    ASSERT_TRUE(first.writePlistFile(path, Value::Format::XML, false));
    EXPECT_EQ(Value::readPlistFile(path), first);
    // Nothing but the list is left behind in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);

    EXPECT_FALSE(first.writePlistFile(dir.file("no/such/folder/x.plist")));

    std::ofstream(dir.file("broken.plist")) << "<plist><dict><key>a</key>";
    EXPECT_FALSE(Value::readPlistFile(dir.file("broken.plist")));
}

TEST(ValuePlist, TheCommandLineToolReadsOurFilesAndWeReadItsFiles) {
    if (!valueHavePlistutil()) GTEST_SKIP() << "plistutil is not installed";
    testsupport::TempDir dir;
    auto run = [&](const std::string& in, const std::string& out, const char* format) {
        std::string command = "plistutil -i '" + in + "' -o '" + out + "' -f " + format + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    };

    // Ours (binary) → tool → XML that we read back and that says what we wrote.
    Value ours = sampleDictionary();
    (*ours.mutableDictionary())["negative"] = std::numeric_limits<std::int64_t>::min();
    ASSERT_TRUE(ours.writePlistFile(dir.file("ours.bplist"), Value::Format::Binary));
    ASSERT_TRUE(run(dir.file("ours.bplist"), dir.file("tool.xml"), "xml"));
    auto xml = fnd::FileManager::contentsAtPath(dir.file("tool.xml"));
    ASSERT_TRUE(xml);
    std::string text = textOf(*xml);
    EXPECT_NE(text.find("<key>name</key>"), std::string::npos);
    EXPECT_NE(text.find("<string>Holiday</string>"), std::string::npos);
    EXPECT_NE(text.find("<integer>-9223372036854775808</integer>"), std::string::npos);
    EXPECT_NE(text.find("<date>2001-01-01T03:25:45Z</date>"), std::string::npos);
    EXPECT_EQ(Value::readPlistFile(dir.file("tool.xml")), ours);

    // Ours (XML) → tool → binary that we read back.
    ASSERT_TRUE(ours.writePlistFile(dir.file("ours.xml"), Value::Format::XML));
    ASSERT_TRUE(run(dir.file("ours.xml"), dir.file("tool.bplist"), "bin"));
    EXPECT_EQ(Value::readPlistFile(dir.file("tool.bplist")), ours);

    // A list written by hand, as another program would, converted by the tool.
    std::ofstream(dir.file("hand.xml")) << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "plist.dtd">
<plist version="1.0">
<dict>
	<!-- a comment the reader skips -->
	<key>enabled</key><true/>
	<key>limit</key><integer>-25</integer>
	<key>scale</key><real>2.5</real>
	<key>blob</key><data>AAEC/w==</data>
	<key>when</key><date>2013-02-03T04:05:06Z</date>
	<key>names</key><array><string>a &amp; b</string><string></string></array>
</dict>
</plist>
)";
    Value expected(Dictionary{
        {"enabled", true},
        {"limit", -25},
        {"scale", 2.5},
        {"blob", Data{0, 1, 2, 0xFF}},
        {"when", Date::fromUnix(1359864306)},
        {"names", Array{"a & b", ""}},
    });
    EXPECT_EQ(Value::readPlistFile(dir.file("hand.xml")), expected);
    ASSERT_TRUE(run(dir.file("hand.xml"), dir.file("hand.bplist"), "bin"));
    EXPECT_EQ(Value::readPlistFile(dir.file("hand.bplist")), expected);
}
