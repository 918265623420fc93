#include "Platform/Foundation/Coder.h"

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyListShape.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>

using fnd::ArchiveValue;
using fnd::Coder;
using fnd::Data;
using fnd::Date;
using fnd::Point;
using fnd::Rect;
using fnd::Size;
using fnd::Value;

namespace {

// A model class of the kind the application archives.
class CoderPhoto : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    CoderPhoto(std::string name, std::int32_t size) : name_(std::move(name)), size_(size) {}
    explicit CoderPhoto(Coder& coder) : name_(coder.decodeText("name")), size_(coder.decodeInt("size")) {}
    void encodeWithCoder(Coder& coder) const override {
        coder.encodeText(name_, "name");
        coder.encodeInt(size_, "size");
    }

    std::string name_;
    std::int32_t size_ = 0;
};

// A subclass with its own registration and its own key.
class CoderLockedPhoto : public CoderPhoto {
    FND_OBJECT()
public:
    CoderLockedPhoto(std::string name, std::int32_t size, std::string pin)
        : CoderPhoto(std::move(name), size), pin_(std::move(pin)) {}
    explicit CoderLockedPhoto(Coder& coder) : CoderPhoto(coder), pin_(coder.decodeText("pin")) {}
    void encodeWithCoder(Coder& coder) const override {
        CoderPhoto::encodeWithCoder(coder);
        coder.encodeText(pin_, "pin");
    }

    std::string pin_;
};

// Every coded kind at once, with nested objects.
class CoderAlbum : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    CoderAlbum() = default;
    explicit CoderAlbum(Coder& coder)
        : flag_(coder.decodeBool("flag")), count_(coder.decodeInt("count")),
          bytes_(coder.decodeInt64("bytes")), ratio_(coder.decodeFloat("ratio")),
          position_(coder.decodeDouble("position")), title_(coder.decodeText("title")),
          blob_(coder.decodeData("blob")), created_(coder.decodeDate("created")),
          offset_(coder.decodePoint("offset")), displaySize_(coder.decodeSize("displaySize")),
          frame_(coder.decodeRect("frame")), userInfo_(coder.decodeValue("userInfo")),
          cover_(coder.decodeObject<CoderPhoto>("cover")), photos_(coder.decodeObjects<CoderPhoto>("photos")),
          extras_(coder.decodeArchiveValue("extras")) {}
    void encodeWithCoder(Coder& coder) const override {
        coder.encodeBool(flag_, "flag");
        coder.encodeInt(count_, "count");
        coder.encodeInt64(bytes_, "bytes");
        coder.encodeFloat(ratio_, "ratio");
        coder.encodeDouble(position_, "position");
        coder.encodeText(title_, "title");
        coder.encodeData(blob_, "blob");
        if (created_) coder.encodeDate(*created_, "created");
        coder.encodePoint(offset_, "offset");
        coder.encodeSize(displaySize_, "displaySize");
        coder.encodeRect(frame_, "frame");
        coder.encodeObject(userInfo_, "userInfo");
        coder.encodeObject(cover_, "cover");
        coder.encodeObject(photos_, "photos");
        coder.encodeObject(extras_, "extras");
    }

    bool flag_ = false;
    std::int32_t count_ = 0;
    std::int64_t bytes_ = 0;
    float ratio_ = 0;
    double position_ = 0;
    std::string title_;
    Data blob_;
    std::optional<Date> created_;
    Point offset_;
    Size displaySize_;
    Rect frame_;
    Value userInfo_;
    std::shared_ptr<CoderPhoto> cover_;
    std::vector<std::shared_ptr<CoderPhoto>> photos_;
    ArchiveValue extras_;
};

// Writes and reads whatever the test says: for readings of one stored kind as another.
class CoderProbe : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    using Hook = std::function<void(Coder&)>;
    explicit CoderProbe(Hook encode) : encode_(std::move(encode)) {}
    explicit CoderProbe(Coder& coder) {
        if (decodeHook()) decodeHook()(coder);
    }
    void encodeWithCoder(Coder& coder) const override {
        if (encode_) encode_(coder);
    }
    static Hook& decodeHook() {
        static Hook hook;
        return hook;
    }

private:
    Hook encode_;
};

// Registered without a decoding factory: it can be written, never rebuilt.
class CoderWriteOnly : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    void encodeWithCoder(Coder& coder) const override { coder.encodeText("secret", "name"); }
};

// The old name of a class, as older archives recorded it.
class CoderLegacyAccount : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    void encodeWithCoder(Coder& coder) const override { coder.encodeText("mail@example.invalid", "email"); }
};

class CoderAccount : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    explicit CoderAccount(Coder& coder) : email_(coder.decodeText("email")) {}
    void encodeWithCoder(Coder& coder) const override { coder.encodeText(email_, "email"); }
    std::string email_;
};

// Refuses what it reads: its factory gives null for an empty name, and it throws on a negative size.
class CoderPicky : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    CoderPicky(std::string name, int size) : name_(std::move(name)), size_(size) {}
    explicit CoderPicky(Coder& coder) : name_(coder.decodeText("name")), size_(coder.decodeInt("size")) {
        if (size_ < 0) throw std::out_of_range("negative size");
    }
    void encodeWithCoder(Coder& coder) const override {
        coder.encodeText(name_, "name");
        coder.encodeInt(size_, "size");
    }
    std::string name_;
    int size_ = 0;
};

// Not archivable at all.
class CoderPlainObject : public fnd::Object {
    FND_OBJECT()
};

// Holds another node: for nesting and cycles.
class CoderNode : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    CoderNode() = default;
    explicit CoderNode(Coder& coder) : next_(coder.decodeObject<CoderNode>("next")) {}
    void encodeWithCoder(Coder& coder) const override { coder.encodeObject(next_, "next"); }
    std::shared_ptr<CoderNode> next_;
};

} // namespace

FND_DEFINE_CLASS(CoderPhoto, "CoderPhoto", fnd::Object, c) {
    c.decoder();
}
FND_DEFINE_CLASS(CoderLockedPhoto, "CoderLockedPhoto", CoderPhoto, c) {
    c.decoder();
}
FND_DEFINE_CLASS(CoderAlbum, "CoderAlbum", fnd::Object, c) {
    c.decoder();
}
FND_DEFINE_CLASS(CoderProbe, "CoderProbe", fnd::Object, c) {
    c.decoder();
}
FND_DEFINE_CLASS(CoderWriteOnly, "CoderWriteOnly", fnd::Object, c) {
    c.factory();
}
FND_DEFINE_CLASS(CoderLegacyAccount, "CoderLegacyAccount", fnd::Object, c) {
    c.factory();
}
FND_DEFINE_CLASS(CoderAccount, "CoderAccount", fnd::Object, c) {
    c.decoder();
}
FND_DEFINE_CLASS(CoderPicky, "CoderPicky", fnd::Object, c) {
    c.decoder([](Coder& coder) -> std::shared_ptr<CoderPicky> {
        auto picky = std::make_shared<CoderPicky>(coder);
        return picky->name_.empty() ? nullptr : picky;
    });
}
FND_DEFINE_CLASS(CoderPlainObject, "CoderPlainObject", fnd::Object, c) {
    c.factory();
}
FND_DEFINE_CLASS(CoderNode, "CoderNode", fnd::Object, c) {
    c.decoder();
}

namespace {

const Coder::ClassList kAlbumClasses{"CoderAlbum", "CoderPhoto"};

std::shared_ptr<CoderAlbum> fullAlbum() {
    auto album = std::make_shared<CoderAlbum>();
    album->flag_ = true;
    album->count_ = -123456;
    album->bytes_ = std::numeric_limits<std::int64_t>::min() + 7;
    album->ratio_ = 0.1f;
    album->position_ = 1234.5678901234;
    album->title_ = "Caf\xC3\xA9 \xF0\x9F\x93\xB7";
    album->blob_ = Data{0, 1, 2, 0xFE, 0xFF};
    album->created_ = Date{398765432.654321};
    album->offset_ = Point{-12.5, 40.25};
    album->displaySize_ = Size{320, 480.5};
    album->frame_ = Rect{1, 2, 300, 400};
    album->userInfo_ = Value(fnd::Dictionary{{"path", "/a/b"}, {"ids", fnd::Array{1, 2, 3}}});
    album->cover_ = std::make_shared<CoderPhoto>("cover.jpg", 1024);
    album->photos_ = {std::make_shared<CoderPhoto>("one.jpg", 1), std::make_shared<CoderPhoto>("two.jpg", 2)};
    album->extras_ =
        ArchiveValue::Array{"getFile", std::make_shared<CoderPhoto>("three.jpg", 3), Point{1, 2},
                            ArchiveValue::Dictionary{{"size", Size{3, 4}}, {"frame", Rect{5, 6, 7, 8}}}};
    return album;
}

// Decodes `probe`'s archive, running `read` in the decoding constructor.
void decodeProbe(const CoderProbe::Hook& write, const CoderProbe::Hook& read) {
    Data data = Coder::archivedData(std::make_shared<CoderProbe>(write));
    ASSERT_FALSE(data.empty());
    CoderProbe::decodeHook() = read;
    auto probe = Coder::unarchiveObject<CoderProbe>(data, {"CoderProbe", "CoderPhoto"});
    CoderProbe::decodeHook() = nullptr;
    ASSERT_TRUE(probe);
}

bool havePlistutil() {
    return std::system("command -v plistutil >/dev/null 2>&1") == 0;
}

} // namespace

TEST(Coder, EveryCodedKindRoundTrips) {
    auto album = fullAlbum();
    Data data = Coder::archivedData(album);
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "bplist00"); // a binary property list

    auto back = Coder::unarchiveObject<CoderAlbum>(data, kAlbumClasses);
    ASSERT_TRUE(back);
    EXPECT_NE(back, album);
    EXPECT_EQ(back->flag_, true);
    EXPECT_EQ(back->count_, -123456);
    EXPECT_EQ(back->bytes_, std::numeric_limits<std::int64_t>::min() + 7);
    EXPECT_EQ(back->ratio_, 0.1f);
    EXPECT_EQ(back->position_, 1234.5678901234);
    EXPECT_EQ(back->title_, album->title_);
    EXPECT_EQ(back->blob_, album->blob_);
    ASSERT_TRUE(back->created_);
    EXPECT_NEAR(back->created_->secondsSinceReference, 398765432.654321, 2e-6);
    EXPECT_EQ(back->offset_, (Point{-12.5, 40.25}));
    EXPECT_EQ(back->displaySize_, (Size{320, 480.5}));
    EXPECT_EQ(back->frame_, (Rect{1, 2, 300, 400}));
    EXPECT_EQ(back->userInfo_, album->userInfo_);
    ASSERT_TRUE(back->cover_);
    EXPECT_EQ(back->cover_->name_, "cover.jpg");
    EXPECT_EQ(back->cover_->size_, 1024);
    ASSERT_EQ(back->photos_.size(), 2u);
    EXPECT_EQ(back->photos_[0]->name_, "one.jpg");
    EXPECT_EQ(back->photos_[1]->size_, 2);

    const ArchiveValue& extras = back->extras_;
    ASSERT_EQ(extras.count(), 4u);
    EXPECT_EQ(extras.at(0), ArchiveValue("getFile"));
    auto third = extras.at(1).objectAs<CoderPhoto>();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->name_, "three.jpg");
    EXPECT_EQ(extras.at(2).point(), (Point{1, 2}));
    EXPECT_EQ(extras.at(3)["size"].size(), (Size{3, 4}));
    EXPECT_EQ(extras.at(3)["frame"].rect(), (Rect{5, 6, 7, 8}));
    EXPECT_FALSE(extras.toValue()); // it holds an object and geometry
}

TEST(Coder, MissingKeysReadAsNoneNoOrZero) {
    decodeProbe([](Coder& c) { c.encodeInt(0, "zero"); },
                [](Coder& c) {
                    EXPECT_TRUE(c.containsValueForKey("zero"));
                    EXPECT_FALSE(c.containsValueForKey("missing"));
                    EXPECT_FALSE(c.decodeBool("missing"));
                    EXPECT_EQ(c.decodeInt("missing"), 0);
                    EXPECT_EQ(c.decodeInt64("missing"), 0);
                    EXPECT_EQ(c.decodeFloat("missing"), 0.0f);
                    EXPECT_EQ(c.decodeDouble("missing"), 0.0);
                    EXPECT_EQ(c.decodeText("missing"), "");
                    EXPECT_TRUE(c.decodeData("missing").empty());
                    EXPECT_FALSE(c.decodeDate("missing"));
                    EXPECT_EQ(c.decodePoint("missing"), Point{});
                    EXPECT_EQ(c.decodeSize("missing"), Size{});
                    EXPECT_EQ(c.decodeRect("missing"), Rect{});
                    EXPECT_TRUE(c.decodeValue("missing").isNull());
                    EXPECT_EQ(c.decodeObject("missing"), nullptr);
                    EXPECT_TRUE(c.decodeObjects("missing").empty());
                    EXPECT_TRUE(c.decodeArchiveValue("missing").isNone());
                    EXPECT_FALSE(c.isEncoding());
                    // The format's own keys are not the class's keys.
                    EXPECT_FALSE(c.containsValueForKey("$class"));
                });

    // Encoding none leaves a key out, also over an earlier value.
    decodeProbe(
        [](Coder& c) {
            c.encodeText("first", "name");
            c.encodeObject(nullptr, "name");
            c.encodeObject(std::shared_ptr<CoderPhoto>(), "photo");
            c.encodeInt(1, "n");
            c.encodeInt(2, "n");
        },
        [](Coder& c) {
            EXPECT_FALSE(c.containsValueForKey("name"));
            EXPECT_FALSE(c.containsValueForKey("photo"));
            EXPECT_EQ(c.decodeInt("n"), 2);
        });
}

TEST(Coder, StoredKindsReadAsOtherKindsLikeNumbersDo) {
    struct Case {
        const char* what;
        ArchiveValue stored;
        bool asBool;
        std::int32_t asInt;
        std::int64_t asInt64;
        double asDouble;
        std::string asText;
    };
    const Case cases[] = {
        {"true", true, true, 1, 1, 1, ""},
        {"64-bit integer", 0x1'0000'0005LL, true, 5, 0x1'0000'0005LL, 4294967301.0, ""},
        {"negative", -2, true, -2, -2, -2, ""},
        {"real, truncated", 12345.99, true, 12345, 12345, 12345.99, ""},
        {"huge real, saturated", 1e20, true, std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int64_t>::max(), 1e20, ""},
        {"text is not read as a number", "12", false, 0, 0, 0, "12"},
        {"data", Data{1}, false, 0, 0, 0, ""},
        {"point", Point{3, 4}, false, 0, 0, 0, ""},
        {"object", std::make_shared<CoderPhoto>("x", 1), false, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        decodeProbe([&](Coder& coder) { coder.encodeObject(c.stored, "k"); },
                    [&](Coder& coder) {
                        EXPECT_EQ(coder.decodeBool("k"), c.asBool);
                        EXPECT_EQ(coder.decodeInt("k"), c.asInt);
                        EXPECT_EQ(coder.decodeInt64("k"), c.asInt64);
                        EXPECT_DOUBLE_EQ(coder.decodeDouble("k"), c.asDouble);
                        EXPECT_EQ(coder.decodeText("k"), c.asText);
                        EXPECT_FALSE(coder.decodeDate("k"));
                        if (!c.stored.point()) {
                            EXPECT_EQ(coder.decodePoint("k"), Point{});
                        }
                        EXPECT_EQ(coder.decodeSize("k"), Size{}); // a point is not a size
                    });
    }
}

TEST(Coder, OnlyAllowedClassesAreRebuilt) {
    auto album = fullAlbum();
    Data albumData = Coder::archivedData(album);

    // The root's class and every nested class must be listed; one refusal fails the whole decode.
    EXPECT_FALSE(Coder::unarchiveObject(albumData, {}));
    EXPECT_FALSE(Coder::unarchiveObject(albumData, {"CoderPhoto"}));
    EXPECT_FALSE(Coder::unarchiveObject(albumData, {"CoderAlbum"}));
    EXPECT_FALSE(Coder::unarchiveObject(albumData, {"coderalbum", "coderphoto"})); // names are exact
    EXPECT_TRUE(Coder::unarchiveObject(albumData, kAlbumClasses));
    EXPECT_FALSE(Coder::unarchive(albumData, {"CoderPhoto"}));

    // A subclass is not covered by its superclass's listing.
    Data locked = Coder::archivedData(std::make_shared<CoderLockedPhoto>("a.jpg", 5, "1234"));
    EXPECT_FALSE(Coder::unarchiveObject(locked, {"CoderPhoto"}));
    auto lockedBack = Coder::unarchiveObject<CoderLockedPhoto>(locked, {"CoderLockedPhoto"});
    ASSERT_TRUE(lockedBack);
    EXPECT_EQ(lockedBack->pin_, "1234");
    EXPECT_EQ(lockedBack->size_, 5);
    // Asking for the wrong type gives null; the object itself decoded fine.
    EXPECT_FALSE(Coder::unarchiveObject<CoderAlbum>(locked, {"CoderLockedPhoto"}));

    // Listed but not rebuildable: no decoding factory, not registered at all.
    Data writeOnly = Coder::archivedData(std::make_shared<CoderWriteOnly>());
    ASSERT_FALSE(writeOnly.empty());
    EXPECT_FALSE(Coder::unarchiveObject(writeOnly, {"CoderWriteOnly"}));
    Value unknown(fnd::Dictionary{{"$archive", 1},
                                  {"$root", fnd::Dictionary{{"$class", "CoderNeverRegistered"}, {"x", 1}}}});
    EXPECT_FALSE(Coder::unarchive(unknown.toPlistData(Value::Format::Binary), {"CoderNeverRegistered"}));

    // A class may refuse what it reads: a factory returning null or a constructor that throws.
    EXPECT_TRUE(
        Coder::unarchiveObject(Coder::archivedData(std::make_shared<CoderPicky>("ok", 1)), {"CoderPicky"}));
    EXPECT_FALSE(
        Coder::unarchiveObject(Coder::archivedData(std::make_shared<CoderPicky>("", 1)), {"CoderPicky"}));
    EXPECT_FALSE(
        Coder::unarchiveObject(Coder::archivedData(std::make_shared<CoderPicky>("x", -1)), {"CoderPicky"}));

    // Plain values and geometry need no listing.
    auto plain = Coder::unarchive(Coder::archivedData(ArchiveValue::Array{1, "two", Rect{1, 2, 3, 4}}), {});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->at(2).rect(), (Rect{1, 2, 3, 4}));
}

TEST(Coder, AliasesMapOldClassNames) {
    Data old = Coder::archivedData(std::make_shared<CoderLegacyAccount>());
    EXPECT_FALSE(Coder::unarchiveObject(old, {"CoderAccount"}));

    Coder::setClassNameAlias("CoderLegacyAccount", "CoderAccount");
    auto account = Coder::unarchiveObject<CoderAccount>(old, {"CoderAccount"});
    ASSERT_TRUE(account);
    EXPECT_EQ(account->email_, "mail@example.invalid");
    // The allow-list names the class the alias leads to, not the stored name.
    EXPECT_FALSE(Coder::unarchiveObject(old, {"CoderLegacyAccount"}));
    // Archives written now carry the class's own name.
    auto again = Coder::unarchiveObject<CoderAccount>(Coder::archivedData(account), {"CoderAccount"});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->email_, "mail@example.invalid");
}

TEST(Coder, RootCollectionsValuesAndNothing) {
    // A command: a name and an object.
    auto photo = std::make_shared<CoderPhoto>("p.jpg", 9);
    auto command =
        Coder::unarchive(Coder::archivedData(ArchiveValue::Array{"receiveFile", photo}), {"CoderPhoto"});
    ASSERT_TRUE(command);
    ASSERT_EQ(command->count(), 2u);
    EXPECT_EQ(command->at(0).scalar()->stringValue(), "receiveFile");
    EXPECT_EQ(command->at(1).objectAs<CoderPhoto>()->name_, "p.jpg");

    // A plain dictionary (keys of any spelling, "$" included) comes back as the same value.
    Value accounts(fnd::Dictionary{{"id1", "a@example.invalid"}, {"$odd", "b"}, {"", fnd::Array{}}});
    auto back = Coder::unarchive(Coder::archivedData(accounts), {});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toValue(), accounts);

    // A queue of job dictionaries that hold objects and plain values; none entries are left out.
    ArchiveValue queue = ArchiveValue::Array{
        ArchiveValue::Dictionary{
            {"filePath", "/x"}, {"fileStore", photo}, {"cahseStore", nullptr}, {"priority", 2}},
        ArchiveValue::Dictionary{{"filePath", "/y"}, {"priority", 0}},
    };
    auto jobs = Coder::unarchive(Coder::archivedData(queue), {"CoderPhoto"});
    ASSERT_TRUE(jobs);
    EXPECT_EQ(jobs->at(0)["fileStore"].objectAs<CoderPhoto>()->size_, 9);
    EXPECT_EQ(jobs->at(0).count(), 3u);
    EXPECT_EQ(jobs->at(1).toValue(), Value(fnd::Dictionary{{"filePath", "/y"}, {"priority", 0}}));

    // A date alone, as a pasteboard entry carries it.
    auto date = Coder::unarchive(Coder::archivedData(Date{1000.25}), {});
    ASSERT_TRUE(date && date->scalar());
    EXPECT_EQ(date->scalar()->date(), Date{1000.25});

    // An archive of nothing is valid and reads as none.
    Data nothing = Coder::archivedData(nullptr);
    ASSERT_FALSE(nothing.empty());
    auto none = Coder::unarchive(nothing, {});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isNone());
    EXPECT_FALSE(Coder::unarchiveObject(nothing, {}));

    // A none inside an array keeps its place.
    auto holes = Coder::unarchive(Coder::archivedData(ArchiveValue::Array{1, nullptr, 3}), {});
    ASSERT_TRUE(holes);
    ASSERT_EQ(holes->count(), 3u);
    EXPECT_TRUE(holes->at(1).isNone());
}

TEST(Coder, AnObjectReachedTwiceIsWrittenTwice) {
    auto shared = std::make_shared<CoderPhoto>("same.jpg", 4);
    auto album = std::make_shared<CoderAlbum>();
    album->cover_ = shared;
    album->photos_ = {shared, shared};
    auto back = Coder::unarchiveObject<CoderAlbum>(Coder::archivedData(album), kAlbumClasses);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->photos_.size(), 2u);
    EXPECT_NE(back->photos_[0], back->photos_[1]);
    EXPECT_EQ(back->photos_[1]->name_, "same.jpg");
    EXPECT_EQ(back->cover_->name_, "same.jpg");
}

TEST(Coder, CyclesAndUnarchivableObjectsAreNotWritten) {
    auto a = std::make_shared<CoderNode>();
    auto b = std::make_shared<CoderNode>();
    a->next_ = b;
    b->next_ = a;
    EXPECT_TRUE(Coder::archivedData(a).empty());
    b->next_ = nullptr; // break the cycle so both can be freed
    EXPECT_FALSE(Coder::archivedData(a).empty());

    EXPECT_THROW(Coder::archivedData(std::make_shared<CoderPlainObject>()), fnd::AssertionFailure);
    EXPECT_THROW(
        Coder::archivedData(std::make_shared<CoderProbe>([](Coder& c) { c.encodeInt(1, "$class"); })),
        fnd::AssertionFailure);
    EXPECT_TRUE(Coder::archivedData(std::make_shared<CoderProbe>([](Coder& c) {
                    c.encodeText(std::string("a\0b", 3), "name");
                })).empty());
}

TEST(Coder, NestingWithinTheLimitDecodesAndBeyondItFails) {
    auto chain = [](std::size_t length) {
        auto head = std::make_shared<CoderNode>();
        for (std::size_t i = 1; i < length; ++i) {
            auto node = std::make_shared<CoderNode>();
            node->next_ = head;
            head = node;
        }
        return head;
    };
    auto fits = chain(fnd::kMaxPropertyListDepth - 2);
    Data data = Coder::archivedData(fits);
    ASSERT_FALSE(data.empty());
    auto back = Coder::unarchiveObject<CoderNode>(data, {"CoderNode"});
    ASSERT_TRUE(back);
    std::size_t length = 0;
    for (auto node = back; node; node = node->next_)
        ++length;
    EXPECT_EQ(length, fnd::kMaxPropertyListDepth - 2);

    EXPECT_TRUE(Coder::archivedData(chain(fnd::kMaxPropertyListDepth + 10)).empty());

    // A hand-made archive nested far deeper than anything we write.
    Value deep(fnd::Dictionary{{"$class", "CoderNode"}});
    for (int i = 0; i < 5000; ++i)
        deep = Value(fnd::Dictionary{{"$class", "CoderNode"}, {"next", deep}});
    Value top(fnd::Dictionary{{"$archive", 1}, {"$root", deep}});
    // Our writer refuses it, so build the bytes level by level with the XML form.
    std::string xml = "<plist><dict><key>$archive</key><integer>1</integer><key>$root</key>";
    for (int i = 0; i < 5000; ++i)
        xml += "<dict><key>$class</key><string>CoderNode</string><key>next</key>";
    xml += "<dict><key>$class</key><string>CoderNode</string></dict>";
    for (int i = 0; i < 5000; ++i)
        xml += "</dict>";
    xml += "</dict></plist>";
    EXPECT_FALSE(Coder::unarchive(Data(xml.begin(), xml.end()), {"CoderNode"}));
    EXPECT_TRUE(top.toPlistData(Value::Format::Binary).empty());
}

TEST(Coder, MalformedOrHostileDataGivesNull) {
    Data good = Coder::archivedData(fullAlbum());
    ASSERT_FALSE(good.empty());

    auto archiveOf = [](Value root) {
        return Value(fnd::Dictionary{{"$archive", 1}, {"$root", std::move(root)}})
            .toPlistData(Value::Format::Binary);
    };
    struct Case {
        const char* what;
        Data data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"garbage", Data{'h', 'e', 'l', 'l', 'o'}},
        {"half an archive", Data(good.begin(), good.begin() + good.size() / 2)},
        {"a property list that is not an archive",
         Value(fnd::Array{1, 2}).toPlistData(Value::Format::Binary)},
        {"another format version",
         Value(fnd::Dictionary{{"$archive", 2}}).toPlistData(Value::Format::Binary)},
        {"a version that is text",
         Value(fnd::Dictionary{{"$archive", "1"}}).toPlistData(Value::Format::Binary)},
        {"a dictionary without its tag", archiveOf(fnd::Dictionary{{"name", "x"}})},
        {"a tag that is not text", archiveOf(fnd::Dictionary{{"$class", 5}})},
        {"an unknown reserved tag", archiveOf(fnd::Dictionary{{"$class", "$bogus"}})},
        {"a dictionary without entries", archiveOf(fnd::Dictionary{{"$class", "$dictionary"}})},
        {"a point with text coordinates", archiveOf(fnd::Dictionary{{"$class", "$point"}, {"x", "1"}})},
        {"a refused class deep inside plain values",
         archiveOf(fnd::Array{1, fnd::Array{fnd::Dictionary{{"$class", "CoderPlainObject"}}}})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Coder::unarchive(c.data, kAlbumClasses)) << c.what;

    // Every prefix and every single-byte change of a real archive: some decode, none crash.
    for (std::size_t n = 0; n < good.size(); ++n) {
        auto prefix = Coder::unarchiveObject(std::span(good.data(), n), kAlbumClasses);
        EXPECT_FALSE(prefix) << n;
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (std::uint8_t flip : {0x01, 0x10, 0xFF}) {
            Data corrupt = good;
            corrupt[i] ^= flip;
            (void)Coder::unarchive(corrupt, kAlbumClasses);
        }
    }
}

TEST(Coder, ArchivesToAndFromFiles) {
    testsupport::TempDir dir;
    std::string path = dir.file("album.archive");
    EXPECT_FALSE(Coder::unarchiveObjectWithFile(path, kAlbumClasses));

    ASSERT_TRUE(Coder::archiveRootObject(std::make_shared<CoderPhoto>("old.jpg", 1), path));
    ASSERT_TRUE(Coder::archiveRootObject(fullAlbum(), path));
    auto album = Coder::unarchiveObjectWithFile<CoderAlbum>(path, kAlbumClasses);
    ASSERT_TRUE(album);
    EXPECT_EQ(album->photos_.size(), 2u);
    auto root = Coder::unarchiveFile(path, kAlbumClasses);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->objectAs<CoderAlbum>());

    // An archive that cannot be written leaves the file as it was.
    auto a = std::make_shared<CoderNode>();
    a->next_ = a;
    EXPECT_FALSE(Coder::archiveRootObject(a, path));
    a->next_ = nullptr;
    EXPECT_TRUE(Coder::unarchiveObjectWithFile<CoderAlbum>(path, kAlbumClasses));
    EXPECT_FALSE(Coder::archiveRootObject(a, dir.file("missing/folder/x.archive")));

    // The property-list tool reads the archive: class names and keys are there to inspect.
    if (!havePlistutil()) GTEST_SKIP() << "plistutil is not installed";
    std::string xmlPath = dir.file("album.xml");
    ASSERT_EQ(std::system(("plistutil -i '" + path + "' -o '" + xmlPath + "' -f xml").c_str()), 0);
    auto xml = fnd::FileManager::contentsAtPath(xmlPath);
    ASSERT_TRUE(xml);
    std::string text(xml->begin(), xml->end());
    EXPECT_NE(text.find("<string>CoderAlbum</string>"), std::string::npos);
    EXPECT_NE(text.find("<key>photos</key>"), std::string::npos);
    EXPECT_NE(text.find("<string>two.jpg</string>"), std::string::npos);
    // And what the tool writes back decodes the same.
    ASSERT_EQ(std::system(("plistutil -i '" + xmlPath + "' -o '" + path + "' -f bin").c_str()), 0);
    auto again = Coder::unarchiveObjectWithFile<CoderAlbum>(path, kAlbumClasses);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->frame_, (Rect{1, 2, 300, 400}));
}
