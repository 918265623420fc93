#include "Platform/Foundation/TargetAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Switch : public fnd::Object {
    FND_OBJECT()
public:
    bool on = true;
};

class Settings : public fnd::Object {
    FND_OBJECT()
public:
    void switchChanged(Switch* sender) { log.push_back(sender ? (sender->on ? "on" : "off") : "no sender"); }
    void reload() { log.push_back("reload"); }
    void itemTapped(fnd::Object* sender) {
        log.push_back(sender ? std::string(sender->className()) : "none");
    }

    std::vector<std::string> log;
};

// Not an Object at all: member actions still work on it.
struct TargetActionPlain {
    int calls = 0;
    void done() { ++calls; }
};

} // namespace

FND_DEFINE_CLASS(Switch, "TestSwitch", fnd::Object, c) {
    c.factory();
}

FND_DEFINE_CLASS(Settings, "TestSettings", fnd::Object, c) {
    c.method("reload", &Settings::reload);
    c.method("switchChanged:", &Settings::switchChanged);
    c.method("itemTapped:", &Settings::itemTapped);
}

TEST(TargetAction, EachFormReachesItsTargetWithTheSender) {
    auto settings = std::make_shared<Settings>();
    auto toggle = std::make_shared<Switch>();
    toggle->on = false;
    auto plain = std::make_shared<TargetActionPlain>();

    struct Case {
        const char* form;
        fnd::TargetAction pair;
        fnd::Object* sender;
        bool invoked;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"member with sender",
         {settings, "switchChanged:", &Settings::switchChanged},
         toggle.get(),
         true,
         {"off"}},
        {"member with a sender of another class",
         {settings, "switchChanged:", &Settings::switchChanged},
         settings.get(),
         true,
         {"no sender"}},
        {"member without sender", {settings, "reload", &Settings::reload}, toggle.get(), true, {"reload"}},
        {"callable",
         {settings, "custom:", std::function<void(Settings&, fnd::Object*)>([](Settings& s, fnd::Object* o) {
              s.log.push_back(o ? "custom with sender" : "custom");
          })},
         nullptr,
         true,
         {"custom"}},
        {"registry with sender",
         {std::shared_ptr<fnd::Object>(settings), "switchChanged:"},
         toggle.get(),
         true,
         {"off"}},
        {"registry, sender as a plain Object",
         {std::shared_ptr<fnd::Object>(settings), "itemTapped:"},
         toggle.get(),
         true,
         {"TestSwitch"}},
        {"registry without sender",
         {std::shared_ptr<fnd::Object>(settings), "reload"},
         toggle.get(),
         true,
         {"reload"}},
        {"registry, null sender",
         {std::shared_ptr<fnd::Object>(settings), "switchChanged:"},
         nullptr,
         true,
         {"no sender"}},
        {"registry, sender the method refuses",
         {std::shared_ptr<fnd::Object>(settings), "switchChanged:"},
         settings.get(),
         false,
         {}},
        {"registry, unknown selector",
         {std::shared_ptr<fnd::Object>(settings), "reloadAll"},
         nullptr,
         false,
         {}},
        {"empty pair", {}, toggle.get(), false, {}},
    };
    for (const Case& c : cases) {
        settings->log.clear();
        EXPECT_EQ(c.pair.invoke(c.sender), c.invoked) << c.form;
        EXPECT_EQ(settings->log, c.log) << c.form;
    }

    fnd::TargetAction onPlain(plain, "done", &TargetActionPlain::done);
    EXPECT_TRUE(onPlain.invoke());
    EXPECT_EQ(plain->calls, 1);
}

TEST(TargetAction, AnExpiredTargetIsNotCalled) {
    auto settings = std::make_shared<Settings>();
    auto plain = std::make_shared<TargetActionPlain>();
    int calls = 0;
    std::vector<fnd::TargetAction> pairs = {
        {settings, "reload", &Settings::reload},
        {std::shared_ptr<fnd::Object>(settings), "reload"},
        {settings,
         "count:", std::function<void(Settings&, fnd::Object*)>([&](Settings&, fnd::Object*) { ++calls; })},
        {plain, "done", &TargetActionPlain::done},
    };
    const void* settingsAddress = settings.get();
    settings.reset();
    plain.reset();
    for (const fnd::TargetAction& pair : pairs) {
        EXPECT_FALSE(pair.isTargetAlive()) << pair.selector().name();
        EXPECT_FALSE(pair.invoke(nullptr)) << pair.selector().name();
    }
    EXPECT_EQ(calls, 0);
    // Still identifiable, so a control can drop pairs whose target went away.
    EXPECT_TRUE(pairs[0].matches(settingsAddress, "reload"));
}

TEST(TargetAction, PairsAreFoundByTargetAndSelector) {
    auto settings = std::make_shared<Settings>();
    auto other = std::make_shared<Settings>();
    fnd::TargetAction pair(settings, "switchChanged:", &Settings::switchChanged);
    struct Case {
        const void* target;
        std::string_view selector;
        bool matches;
    };
    const std::vector<Case> cases = {
        {settings.get(), "switchChanged:", true}, {settings.get(), "", true},
        {nullptr, "switchChanged:", true},        {nullptr, "", true},
        {other.get(), "switchChanged:", false},   {settings.get(), "switchChanged", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pair.matches(c.target, c.selector), c.matches) << c.target << " " << c.selector;
    EXPECT_EQ(pair.targetAddress(), settings.get());
    EXPECT_EQ(pair.selector().argumentCount(), 1);
}

TEST(TargetAction, ActionThatDropsTheLastOwnerOfItsTargetFinishesSafely) {
    auto holder = std::make_shared<std::shared_ptr<Settings>>(std::make_shared<Settings>());
    std::weak_ptr<Settings> watch = *holder;
    fnd::TargetAction pair(
        *holder, "close:", std::function<void(Settings & s, fnd::Object*)>([&](Settings& s, fnd::Object*) {
            holder->reset(); // the screen lets go of its controller
            s.log.push_back("still here");
        }));
    EXPECT_TRUE(pair.invoke());
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(pair.invoke());
}

TEST(Selector, CountsItsArguments) {
    const std::vector<std::pair<fnd::Selector, int>> cases = {
        {"reload", 0},
        {"setTitle:", 1},
        {"setTitleColor:forState:", 2},
        {"setBackgroundImage:forState:style:barMetrics:", 4},
        {"", 0},
        {nullptr, 0}};
    for (const auto& [selector, count] : cases)
        EXPECT_EQ(selector.argumentCount(), count) << selector.name();
    EXPECT_EQ(fnd::Selector("a:"), fnd::Selector(std::string("a:")));
    EXPECT_NE(std::hash<fnd::Selector>{}(fnd::Selector("a:")),
              std::hash<fnd::Selector>{}(fnd::Selector("b:")));
}
