#include "Platform/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records which observers were called, by label, in order.
struct Recorder {
    std::vector<std::string> calls;
    fnd::NotificationCenter::Block block(std::string label) {
        return [this, label](const fnd::Notification&) { calls.push_back(label); };
    }
};

const int senderOne = 1;
const int senderTwo = 2;
const void* const s1 = &senderOne;
const void* const s2 = &senderTwo;

} // namespace

TEST(NotificationCenter, DeliversToObserversWhoseNameAndSenderMatchInTheOrderAdded) {
    fnd::NotificationCenter center;
    Recorder r;
    int owner = 0;
    // Named and every-name observers interleaved, so order must hold across both kinds.
    center.addObserver(&owner, "", nullptr, r.block("all"));
    center.addObserver(&owner, "A", nullptr, r.block("A"));
    center.addObserver(&owner, "A", s1, r.block("A/s1"));
    center.addObserver(&owner, "", s2, r.block("all/s2"));
    center.addObserver(&owner, "B", nullptr, r.block("B"));
    center.addObserver(&owner, "A", s2, r.block("A/s2"));

    struct Case {
        std::string name;
        const void* sender;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"A", nullptr, {"all", "A"}},
        {"A", s1, {"all", "A", "A/s1"}},
        {"A", s2, {"all", "A", "all/s2", "A/s2"}},
        {"B", s1, {"all", "B"}},
        {"B", s2, {"all", "all/s2", "B"}},
        {"C", s2, {"all", "all/s2"}},
        {"a", nullptr, {"all"}}, // names are case-sensitive
        {"", nullptr, {"all"}},  // an unnamed post reaches only every-name observers, once each
    };
    for (const Case& c : cases) {
        r.calls.clear();
        center.post(c.name, c.sender);
        EXPECT_EQ(r.calls, c.expected) << "post \"" << c.name << "\" from " << c.sender;
    }
}

TEST(NotificationCenter, NotificationArrivesIntactOnThePostingThread) {
    fnd::NotificationCenter center;
    int owner = 0;
    std::thread::id seenOn;
    std::string seenName, seenTitle;
    const void* seenSender = nullptr;
    fnd::Data seenBytes;
    std::size_t seenCount = 0;
    center.addObserver(&owner, "Changed", nullptr, [&](const fnd::Notification& n) {
        seenOn = std::this_thread::get_id();
        seenName = n.name;
        seenSender = n.object;
        seenCount = n.userInfo.size();
        if (auto it = n.userInfo.find("title"); it != n.userInfo.end() && it->second.string())
            seenTitle = *it->second.string();
        if (auto it = n.userInfo.find("bytes"); it != n.userInfo.end() && it->second.data())
            seenBytes = *it->second.data();
    });

    std::thread poster([&] {
        center.post("Changed", s1, fnd::Dictionary{{"title", "Holiday ✈"}, {"bytes", fnd::Data{0, 1, 255}}});
    });
    std::thread::id posterId = poster.get_id();
    poster.join();

    EXPECT_EQ(seenOn, posterId);
    EXPECT_EQ(seenName, "Changed");
    EXPECT_EQ(seenSender, s1);
    EXPECT_EQ(seenCount, 2u);
    EXPECT_EQ(seenTitle, "Holiday ✈");
    EXPECT_EQ(seenBytes, (fnd::Data{0, 1, 255}));
}

TEST(NotificationCenter, RemovalByEachRoute) {
    int ownerX = 0, ownerY = 0;
    const void* x = &ownerX;
    const void* y = &ownerY;
    using Remove = std::function<void(fnd::NotificationCenter&, const std::vector<fnd::ObserverToken>&)>;
    struct Case {
        const char* route;
        Remove remove;
        std::vector<std::string> calls; // after posting A (any sender), A from s1, and B
        std::size_t left;
    };
    // Observers: 0 x "A"; 1 x "A" from s1; 2 x "B"; 3 y "A"; 4 x every name.
    const std::vector<std::string> all = {"0", "3", "4", "0", "1", "3", "4", "2", "4"};
    const std::vector<std::string> withoutOne = {"0", "3", "4", "0", "3", "4", "2", "4"};
    const std::vector<Case> cases = {
        {"token", [](auto& c, auto& t) { c.removeObserver(t[1]); }, withoutOne, 4},
        {"owner", [x](auto& c, auto&) { c.removeObserver(x); }, {"3", "3"}, 1},
        {"owner and name",
         [x](auto& c, auto&) { c.removeObserver(x, "A"); },
         {"3", "4", "3", "4", "2", "4"},
         3},
        {"owner, name and sender", [x](auto& c, auto&) { c.removeObserver(x, "A", s1); }, withoutOne, 4},
        {"owner and sender, any name", [x](auto& c, auto&) { c.removeObserver(x, "", s1); }, withoutOne, 4},
        {"owner of other names", [y](auto& c, auto&) { c.removeObserver(y, "B"); }, all, 5},
        {"unknown owner", [](auto& c, auto&) { c.removeObserver(s2); }, all, 5},
        {"unknown token", [](auto& c, auto&) { c.removeObserver(fnd::ObserverToken{999}); }, all, 5},
    };
    for (const Case& c : cases) {
        fnd::NotificationCenter center;
        Recorder r;
        std::vector<fnd::ObserverToken> tokens = {center.addObserver(x, "A", nullptr, r.block("0")),
                                                  center.addObserver(x, "A", s1, r.block("1")),
                                                  center.addObserver(x, "B", nullptr, r.block("2")),
                                                  center.addObserver(y, "A", nullptr, r.block("3")),
                                                  center.addObserver(x, "", nullptr, r.block("4"))};
        c.remove(center, tokens);
        center.post("A");
        center.post("A", s1);
        center.post("B");
        EXPECT_EQ(r.calls, c.calls) << c.route;
        EXPECT_EQ(center.observerCount(), c.left) << c.route;
    }
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalledAfterwards) {
    fnd::NotificationCenter center;
    Recorder r;
    int owner = 0, other = 0;
    fnd::ObserverToken later = 0, self = 0, everyName = 0;
    center.addObserver(&owner, "A", nullptr, [&](const fnd::Notification&) {
        r.calls.push_back("remover");
        center.removeObserver(later);
        center.removeObserver(everyName);
    });
    self = center.addObserver(&owner, "A", nullptr, [&](const fnd::Notification&) {
        r.calls.push_back("self");
        center.removeObserver(self);
    });
    later = center.addObserver(&other, "A", nullptr, r.block("later"));
    everyName = center.addObserver(&other, "", nullptr, r.block("every"));
    center.addObserver(&other, "A", nullptr, r.block("last"));

    center.post("A");
    center.post("A");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"remover", "self", "last", "remover", "last"}));
    EXPECT_EQ(center.observerCount(), 2u);
}

TEST(NotificationCenter, ObserverAddedDuringDeliveryWaitsForTheNextPost) {
    fnd::NotificationCenter center;
    Recorder r;
    int owner = 0;
    bool added = false;
    center.addObserver(&owner, "A", nullptr, [&](const fnd::Notification&) {
        r.calls.push_back("first");
        if (!added) {
            added = true;
            center.addObserver(&owner, "A", nullptr, r.block("new"));
            center.addObserver(&owner, "", nullptr, r.block("new every"));
        }
    });
    center.post("A");
    center.post("A");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"first", "first", "new", "new every"}));
}

TEST(NotificationCenter, ManyObserversRemovingThemselvesDuringOnePost) {
    // Every observer of a crowded name goes away while that name is being delivered (a reload
    // that drops every item): each is called once, and none again.
    fnd::NotificationCenter center;
    int owners[200];
    std::vector<int> calls(200, 0);
    for (int i = 0; i < 200; ++i) {
        center.addObserver(&owners[i], "Reload", nullptr, [&, i](const fnd::Notification&) {
            ++calls[i];
            center.removeObserver(&owners[i]);
        });
        center.addObserver(&owners[i], "Other " + std::to_string(i % 7), nullptr,
                           [](const fnd::Notification&) {});
    }
    center.post("Reload");
    center.post("Reload");
    EXPECT_EQ(calls, std::vector<int>(200, 1));
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, CrowdedNamesStayConsistentThroughAddsAndRemovals) {
    fnd::NotificationCenter center;
    const int kNames = 50, kPerName = 40;
    std::vector<int> owners(kNames * kPerName);
    std::vector<int> calls(owners.size(), 0);
    for (int i = 0; i < static_cast<int>(owners.size()); ++i)
        center.addObserver(&owners[i], "N" + std::to_string(i % kNames), nullptr,
                           [&calls, i](const fnd::Notification&) { ++calls[i]; });
    // Remove three observers in four, enough to compact every list.
    for (int i = 0; i < static_cast<int>(owners.size()); ++i)
        if (i % 4 != 0) center.removeObserver(&owners[i]);
    for (int n = 0; n < kNames; ++n)
        center.post("N" + std::to_string(n));
    for (int i = 0; i < static_cast<int>(owners.size()); ++i)
        EXPECT_EQ(calls[i], i % 4 == 0 ? 1 : 0) << i;
    EXPECT_EQ(center.observerCount(), owners.size() / 4);
}

TEST(NotificationCenter, RemovalOnAnotherThreadWaitsForADeliveryInProgress) {
    // The observer being removed is in its block: directly, or while its block posts another
    // notification whose observer is the one holding things up.
    for (bool nested : {false, true}) {
        fnd::NotificationCenter center;
        int owner = 0;
        std::promise<void> entered, release;
        std::atomic<bool> removalReturned{false};
        bool removalReturnedDuringDelivery = true;
        int calls = 0;
        auto hold = [&] {
            entered.set_value();
            release.get_future().wait();
        };
        fnd::ObserverToken token = center.addObserver(&owner, "A", nullptr, [&](const fnd::Notification&) {
            ++calls;
            if (nested) center.post("Inner");
            else hold();
            removalReturnedDuringDelivery = removalReturned.load();
        });
        center.addObserver(&owner, "Inner", nullptr, [&](const fnd::Notification&) { hold(); });

        std::thread poster([&] { center.post("A"); });
        entered.get_future().wait();
        std::thread remover([&] {
            center.removeObserver(token);
            removalReturned = true;
        });
        // Once the observer is unlinked the remover can only be waiting for the delivery to end.
        while (center.observerCount() != 1) std::this_thread::yield();
        release.set_value();
        poster.join();
        remover.join();

        EXPECT_FALSE(removalReturnedDuringDelivery) << (nested ? "nested" : "direct");
        center.post("A");
        EXPECT_EQ(calls, 1) << (nested ? "nested" : "direct");
    }
}

TEST(NotificationCenter, ConcurrentPostsAddsAndRemovalsLoseNothing) {
    fnd::NotificationCenter center;
    int stable = 0;
    std::atomic<int> delivered{0};
    for (int i = 0; i < 10; ++i)
        center.addObserver(&stable, "Tick", nullptr, [&](const fnd::Notification&) { ++delivered; });

    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i)
                center.post("Tick");
        });
    threads.emplace_back([&] {
        int churn = 0;
        for (int i = 0; i < 300; ++i) {
            center.addObserver(&churn, "Tick", nullptr, [](const fnd::Notification&) {});
            center.addObserver(&churn, "", nullptr, [](const fnd::Notification&) {});
            center.removeObserver(&churn);
        }
    });
    for (auto& t : threads)
        t.join();

    EXPECT_EQ(delivered.load(), 3 * 300 * 10);
    EXPECT_EQ(center.observerCount(), 10u);
}

TEST(NotificationCenter, DefaultCenterResetsForTests) {
    fnd::NotificationCenter& center = fnd::NotificationCenter::defaultCenter();
    EXPECT_EQ(&center, &fnd::NotificationCenter::defaultCenter());
    int owner = 0, calls = 0;
    center.addObserver(&owner, "A", nullptr, [&](const fnd::Notification&) { ++calls; });
    center.post("A");
    fnd::NotificationCenter::resetForTesting();
    center.post("A");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, ObserversAddedDuringAPostOfListsOfEverySize) {
    // A name's observers are kept one after another: an observer added while a post reads them
    // goes after the end the post saw, or into a copy when there is no room. For lists of many
    // sizes one of these happens; either way the post calls exactly the observers it started with.
    for (int size = 1; size <= 12; ++size) {
        fnd::NotificationCenter center;
        Recorder r;
        int owner = 0;
        bool added = false;
        center.addObserver(&owner, "A", nullptr, [&](const fnd::Notification&) {
            r.calls.push_back("0");
            if (added) return;
            added = true;
            center.addObserver(&owner, "A", nullptr, r.block("new"));
            center.addObserver(&owner, "", nullptr, r.block("new every"));
        });
        std::vector<std::string> first = {"0"};
        for (int i = 1; i < size; ++i) {
            center.addObserver(&owner, "A", nullptr, r.block(std::to_string(i)));
            first.push_back(std::to_string(i));
        }
        center.post("A");
        EXPECT_EQ(r.calls, first) << size;
        r.calls.clear();
        center.post("A");
        std::vector<std::string> second = first;
        second.insert(second.end(), {"new", "new every"});
        EXPECT_EQ(r.calls, second) << size;
    }
}

TEST(NotificationCenter, RemovalOnAnotherThreadDuringAPostWhoseListWasCopied) {
    // A post on one thread is inside its first observer when another thread removes the second,
    // after adding enough observers of the name that its list was copied (or adding none): the
    // post does not call the removed observer, nor the added ones. What the removed observer's
    // block holds is released by the time the post is done.
    for (int added : {0, 20}) {
        fnd::NotificationCenter center;
        int owner = 0;
        std::promise<void> entered, release;
        std::atomic<int> removedCalls{0}, addedCalls{0};
        auto held = std::make_shared<int>(7);
        std::weak_ptr<int> heldWeak = held;
        center.addObserver(&owner, "A", nullptr, [&](const fnd::Notification&) {
            entered.set_value();
            release.get_future().wait();
        });
        fnd::ObserverToken removed =
            center.addObserver(&owner, "A", nullptr, [&, held](const fnd::Notification&) { ++removedCalls; });
        held.reset();

        std::thread poster([&] { center.post("A"); });
        entered.get_future().wait();
        for (int i = 0; i < added; ++i)
            center.addObserver(&owner, "A", nullptr, [&](const fnd::Notification&) { ++addedCalls; });
        center.removeObserver(removed);
        release.set_value();
        poster.join();

        EXPECT_EQ(removedCalls.load(), 0) << added;
        EXPECT_EQ(addedCalls.load(), 0) << added;
        EXPECT_TRUE(heldWeak.expired()) << added;
        EXPECT_EQ(center.observerCount(), std::size_t(1 + added));
    }
}

TEST(NotificationCenter, RemovedObserversBlockIsReleasedWhenRemovalReturns) {
    // With no post in progress, by each route, including after earlier removals left the list
    // holding removed slots.
    using Remove = std::function<void(fnd::NotificationCenter&, fnd::ObserverToken, const void*)>;
    const std::vector<std::pair<const char*, Remove>> routes = {
        {"token", [](auto& c, fnd::ObserverToken t, const void*) { c.removeObserver(t); }},
        {"owner", [](auto& c, fnd::ObserverToken, const void* o) { c.removeObserver(o); }},
        {"owner and name", [](auto& c, fnd::ObserverToken, const void* o) { c.removeObserver(o, "A"); }},
    };
    for (const auto& [route, remove] : routes) {
        fnd::NotificationCenter center;
        int owners[4] = {};
        for (int& o : owners)
            center.addObserver(&o, "A", nullptr, [](const fnd::Notification&) {});
        center.removeObserver(&owners[0]);
        int mine = 0;
        auto held = std::make_shared<int>(7);
        std::weak_ptr<int> heldWeak = held;
        fnd::ObserverToken token = center.addObserver(&mine, "A", nullptr, [held](const fnd::Notification&) {});
        held.reset();
        center.post("A");
        remove(center, token, &mine);
        EXPECT_TRUE(heldWeak.expired()) << route;
        EXPECT_EQ(center.observerCount(), 3u) << route;
    }
}
