// Archive forms of the settings sections and of the account-held objects: the keys other
// versions read, and the values older archives read back as.

#include "Classes/Model/QNAccountPinPhotoPassword.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsApplicationState.h"
#include "Classes/Model/QNSettingsConversion.h"
#include "Classes/Model/QNSettingsGeneral.h"
#include "Classes/Model/QNSettingsRemoteReset.h"
#include "Classes/Model/QNSettingsServers.h"
#include "Classes/Model/QNSettingsSlideshow.h"
#include "Classes/Model/QNSettingsStreaming.h"
#include "Classes/Model/QNSettingsSubtitles.h"
#include "Classes/Model/Shapes/CircleGestureShape.h"
#include "Classes/Model/Shapes/DotGestureShape.h"
#include "Classes/Model/Shapes/LineGestureShape.h"
#include "Classes/Model/Shapes/TriangleGestureShape.h"
#include "Platform/Foundation/Coder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// An archive as another version wrote it: an object of `className` holding only `fields`.
fnd::Data archiveAs(const std::string& className, const fnd::Dictionary& fields) {
    fnd::Dictionary root = fields;
    root["$class"] = className;
    return fnd::Value(fnd::Dictionary{{"$archive", 1}, {"$root", fnd::Value(root)}})
        .toPlistData(fnd::Value::Format::Binary);
}

template <class T> std::shared_ptr<T> readBack(const fnd::Data& data) {
    return fnd::Coder::unarchiveObject<T>(data, QNSettings::archiveClasses());
}

template <class T> std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& object) {
    return readBack<T>(fnd::Coder::archivedData(object));
}

// The keys of the archived root object, without our own "$class".
std::set<std::string> storedKeys(const std::shared_ptr<fnd::Object>& object) {
    auto value = fnd::Value::fromPlistData(fnd::Coder::archivedData(object));
    std::set<std::string> keys;
    if (!value || !value->dictionary()) return keys;
    const fnd::Value& root = value->dictionary()->at("$root");
    for (const auto& [key, ignored] : *root.dictionary())
        if (key != "$class") keys.insert(key);
    return keys;
}

TEST(SettingsSectionsTest, SectionsStoreTheirKeys) {
    struct Case {
        std::shared_ptr<fnd::Object> object;
        std::set<std::string> keys;
    };
    auto remote = std::make_shared<QNSettingsRemoteReset>();
    remote->setEmail("owner@example.org");
    auto subtitles = std::make_shared<QNSettingsSubtitles>();
    subtitles->setColour("fde465");
    const std::vector<Case> cases = {
        {std::make_shared<QNSettingsGeneral>(),
         {"ftpServerEnabled", "preferDirectLinksWhenSharing", "autoCloudDownload"}},
        {remote, {"email", "dataTypes", "enabled"}},
        {std::make_shared<QNSettingsSlideshow>(), {"duration", "transition", "repeat", "shuffle"}},
        {std::make_shared<QNSettingsApplicationState>(),
         {"mediaController", "mediaControllerRoot", "mediaControllerStreaming", "streamingCustomSortIndex",
          "conversionCustomSortIndex"}},
        {std::make_shared<QNMediaControllerState>(), {"sortMode", "sortOrder", "viewStyle"}},
        {std::make_shared<QNSettingsConversion>(), {"autoDelete", "quality"}},
        {std::make_shared<QNSettingsStreaming>(), {"quality", "mp4Direct"}},
        {subtitles, {"colour", "size", "font"}},
        {std::make_shared<QNSettingsServers>(), {"servers"}},
        {std::make_shared<QNAccountPin>(), {"securityType"}},
        {std::make_shared<QNAccountPinPhotoPassword>(),
         {"gestureShapes", "imageZoomScale", "imageContentOffset", "imageDisplaySize", "securityType"}},
        {std::make_shared<CircleGestureShape>(), {"centerPoint", "radius", "direction"}},
        {std::make_shared<DotGestureShape>(), {"dotPoint"}},
        {std::make_shared<LineGestureShape>(), {"startPoint", "endPoint"}},
        {std::make_shared<TriangleGestureShape>(), {"centerPoint", "pointA", "pointB", "pointC"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storedKeys(c.object), c.keys) << c.object->className();
}

TEST(SettingsSectionsTest, OlderArchivesReadBackWithTheNamedDefaults) {
    // Browse state from before the custom order and the streaming screens.
    auto state = readBack<QNSettingsApplicationState>(archiveAs("QNSettingsApplicationState", {}));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->streamingCustomSortIndex(), -1);
    EXPECT_EQ(state->conversionCustomSortIndex(), -1);
    ASSERT_TRUE(state->mediaControllerStreaming());
    EXPECT_EQ(state->mediaControllerStreaming()->viewStyle(), 0);
    EXPECT_EQ(state->mediaControllerStreaming()->sortMode(), 0);

    auto slideshow =
        readBack<QNSettingsSlideshow>(archiveAs("QNSettingsSlideshow", {{"duration", 0}, {"repeat", true}}));
    ASSERT_TRUE(slideshow);
    EXPECT_EQ(slideshow->duration(), 5u);
    EXPECT_TRUE(slideshow->repeat());

    // The automatic download switch is written but always reads back on.
    auto general = readBack<QNSettingsGeneral>(archiveAs(
        "QNSettingsGeneral",
        {{"ftpServerEnabled", true}, {"preferDirectLinksWhenSharing", false}, {"autoCloudDownload", false}}));
    ASSERT_TRUE(general);
    EXPECT_TRUE(general->ftpServerEnabled());
    EXPECT_FALSE(general->preferDirectLinksWhenSharing());
    EXPECT_TRUE(general->autoCloudDownload());

    auto remote = readBack<QNSettingsRemoteReset>(archiveAs("QNSettingsRemoteReset", {}));
    ASSERT_TRUE(remote);
    EXPECT_FALSE(remote->email());
    EXPECT_EQ(remote->dataTypes(), 0);
    EXPECT_FALSE(remote->enabled());
}

TEST(SettingsSectionsTest, ValuesSurviveAnArchive) {
    auto state = std::make_shared<QNSettingsApplicationState>();
    state->mediaController()->setSortMode(3);
    state->mediaControllerRoot()->setSortOrder(1);
    state->mediaControllerStreaming()->setViewStyle(QNMediaControllerState::ViewStyleList);
    state->setStreamingCustomSortIndex(2);
    state->setConversionCustomSortIndex(0);
    auto stateCopy = roundTrip(state);
    ASSERT_TRUE(stateCopy);
    EXPECT_EQ(stateCopy->mediaController()->sortMode(), 3);
    EXPECT_EQ(stateCopy->mediaControllerRoot()->sortOrder(), 1);
    EXPECT_EQ(stateCopy->mediaControllerStreaming()->viewStyle(), 1);
    EXPECT_EQ(stateCopy->streamingCustomSortIndex(), 2);
    EXPECT_EQ(stateCopy->conversionCustomSortIndex(), 0);

    auto slideshow = std::make_shared<QNSettingsSlideshow>();
    slideshow->setDuration(20);
    slideshow->setTransition(QNSettingsSlideshow::TransitionRandom);
    slideshow->setShuffle(true);
    auto options = roundTrip(slideshow)->optionsStruct();
    EXPECT_TRUE(options.shuffle);
    EXPECT_EQ(options.transition, 6u);
    EXPECT_EQ(options.duration, 20u);
    EXPECT_FALSE(options.repeat);

    auto conversion = std::make_shared<QNSettingsConversion>();
    EXPECT_TRUE(conversion->autoDelete());
    conversion->setAutoDelete(false);
    conversion->setQuality(2);
    auto conversionCopy = roundTrip(conversion);
    ASSERT_TRUE(conversionCopy);
    EXPECT_FALSE(conversionCopy->autoDelete());
    EXPECT_EQ(conversionCopy->quality(), 2);
}

TEST(SettingsSectionsTest, APhotoPasswordKeepsItsGesturesAndPictureGeometry) {
    auto password = std::make_shared<QNAccountPinPhotoPassword>();
    EXPECT_EQ(password->securityType(), 2);
    password->setGestureShapes({
        std::make_shared<CircleGestureShape>(fnd::Point{10, 20}, 15.5f, 1),
        std::make_shared<DotGestureShape>(fnd::Point{3, 4}),
        std::make_shared<LineGestureShape>(fnd::Point{0, 0}, fnd::Point{100, 50}),
        std::make_shared<TriangleGestureShape>(fnd::Point{5, 5}, fnd::Point{1, 1}, fnd::Point{9, 1},
                                               fnd::Point{5, 9}),
    });
    password->setImageZoomScale(1.5f);
    password->setImageContentOffset({12, 34});
    password->setImageDisplaySize({320, 480});

    auto copy = roundTrip(password);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->securityType(), 2);
    EXPECT_EQ(copy->imageZoomScale(), 1.5f);
    EXPECT_EQ(copy->imageContentOffset(), (fnd::Point{12, 34}));
    EXPECT_EQ(copy->imageDisplaySize().width, 320);
    EXPECT_EQ(copy->imageDisplaySize().height, 480);
    ASSERT_EQ(copy->gestureShapes().size(), 4u);
    auto circle = std::dynamic_pointer_cast<CircleGestureShape>(copy->gestureShapes()[0]);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->centerPoint(), (fnd::Point{10, 20}));
    EXPECT_EQ(circle->radius(), 15.5f);
    EXPECT_EQ(circle->direction(), 1);
    auto dot = std::dynamic_pointer_cast<DotGestureShape>(copy->gestureShapes()[1]);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->dotPoint(), (fnd::Point{3, 4}));
    auto line = std::dynamic_pointer_cast<LineGestureShape>(copy->gestureShapes()[2]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->endPoint(), (fnd::Point{100, 50}));
    auto triangle = std::dynamic_pointer_cast<TriangleGestureShape>(copy->gestureShapes()[3]);
    ASSERT_TRUE(triangle);
    EXPECT_EQ(triangle->pointC(), (fnd::Point{5, 9}));

    // Without the geometry keys a picture is drawn unzoomed at the origin.
    auto bare =
        readBack<QNAccountPinPhotoPassword>(archiveAs("QNAccountPinPhotoPassword", {{"securityType", 2}}));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->imageContentOffset(), (fnd::Point{0, 0}));
    EXPECT_EQ(bare->imageDisplaySize().width, 0);
    EXPECT_TRUE(bare->gestureShapes().empty());
}

} // namespace
