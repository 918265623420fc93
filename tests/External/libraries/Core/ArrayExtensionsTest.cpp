#include "External/libraries/Core/ArrayExtensions.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

using List = std::vector<std::string>;

TEST(ArrayExtensionsTest, Reverse) {
    struct {
        List in, out;
    } cases[] = {
        {{}, {}},
        {{"a"}, {"a"}},
        {{"a", "b"}, {"b", "a"}},
        {{"a", "b", "c"}, {"c", "b", "a"}},
        {{"a", "b", "c", "d"}, {"d", "c", "b", "a"}},
    };
    for (auto& c : cases) {
        reverse(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(ArrayExtensionsTest, MoveObjectRemovesEveryCopyThenInsertsOrAppends) {
    struct {
        List in;
        std::string object;
        std::size_t index;
        List out;
    } cases[] = {
        {{"a", "b", "c"}, "c", 0, {"c", "a", "b"}},
        {{"a", "b", "c"}, "a", 1, {"b", "a", "c"}},
        {{"a", "b", "c"}, "a", 2, {"b", "c", "a"}},      // index == new count: appended
        {{"a", "b", "a", "c"}, "a", 9, {"b", "c", "a"}}, // every copy removed, one inserted
        {{"a", "b"}, "x", 1, {"a", "x", "b"}},           // absent: still inserted
        {{}, "x", 0, {"x"}},
    };
    for (auto& c : cases) {
        moveObject(c.in, c.object, c.index);
        EXPECT_EQ(c.in, c.out) << c.object << " to " << c.index;
    }
}

TEST(ArrayExtensionsTest, MovingAnElementOfTheListItselfKeepsItAlive) {
    std::vector<std::shared_ptr<int>> list{std::make_shared<int>(1), std::make_shared<int>(2)};
    std::weak_ptr<int> first = list[0];
    moveObject(list, list[0], 1);
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(list[1], first.lock());
    EXPECT_EQ(*list[0], 2);
}

TEST(ArrayExtensionsTest, MoveObjectFromIndex) {
    struct {
        List in;
        std::size_t from, to;
        List out;
    } cases[] = {
        {{"a", "b", "c"}, 0, 2, {"b", "c", "a"}},
        {{"a", "b", "c"}, 2, 0, {"c", "a", "b"}},
        {{"a", "b", "c"}, 0, 3, {"b", "c", "a"}}, // target equal to the count: appended
        {{"a", "b", "c"}, 1, 1, {"a", "b", "c"}},
        {{"a", "b", "c"}, 5, 0, {"a", "b", "c"}}, // no such element: nothing happens
    };
    for (auto& c : cases) {
        moveObjectFromIndex(c.in, c.from, c.to);
        EXPECT_EQ(c.in, c.out) << c.from << " to " << c.to;
    }
}

TEST(ArrayExtensionsTest, ReplaceObjectReplacesEveryOccurrenceAndStopsWhenBothAreEqual) {
    List list{"a", "b", "a", "c"};
    replaceObject(list, std::string("a"), std::string("z"));
    EXPECT_EQ(list, (List{"z", "b", "z", "c"}));
    replaceObject(list, std::string("z"), std::string("z"));
    EXPECT_EQ(list, (List{"z", "b", "z", "c"}));
    replaceObject(list, list[0], std::string("y")); // `old` taken from the list itself
    EXPECT_EQ(list, (List{"y", "b", "y", "c"}));
}

TEST(ArrayExtensionsTest, SafeAccess) {
    const List list{"a", "b", "c"};
    struct {
        long long index;
        const char* element; // null: none
        const char* next;
    } cases[] = {
        {-1, nullptr, "a"}, {0, "a", "b"}, {2, "c", nullptr}, {3, nullptr, nullptr}, {-5, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidIndex(list, c.index), c.element != nullptr) << c.index;
        const std::string* element = objectAtIndexSafe(list, c.index);
        const std::string* next = nextObjectFromIndex(list, c.index);
        ASSERT_EQ(element != nullptr, c.element != nullptr) << c.index;
        if (c.element) {
            EXPECT_EQ(*element, c.element);
        }
        if (c.next) {
            ASSERT_TRUE(next) << c.index;
            EXPECT_EQ(*next, c.next);
        } else {
            EXPECT_FALSE(next) << c.index;
        }
    }
}

TEST(ArrayExtensionsTest, NextObjectAfterObjectAndLastObject) {
    const List list{"a", "b", "a", "c"};
    struct {
        const char* object;
        const char* next; // null: none
    } cases[] = {{"a", "b"}, {"b", "a"}, {"c", nullptr}, {"x", nullptr}};
    for (const auto& c : cases) {
        const std::string* next = nextObjectAfterObject(list, std::string(c.object));
        if (c.next) {
            ASSERT_TRUE(next) << c.object;
            EXPECT_EQ(*next, c.next);
        } else {
            EXPECT_FALSE(next) << c.object;
        }
    }
    EXPECT_FALSE(nextObjectAfterObject(List{}, std::string("a")));
    EXPECT_TRUE(isLastObjectInArray(std::string("c"), list));
    EXPECT_FALSE(isLastObjectInArray(std::string("a"), list));
    EXPECT_FALSE(isLastObjectInArray(std::string("a"), List{}));
}

TEST(ArrayExtensionsTest, ShuffleKeepsTheElementsAndMakesEveryOrderAboutEquallyOften) {
    std::mt19937 random(12345); // fixed seed: the counts below are the same on every run
    std::map<List, int> seen;
    const int rounds = 6000;
    for (int i = 0; i < rounds; ++i) {
        List list{"a", "b", "c"};
        shuffle(list, random);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, times] : seen) {
        List sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (List{"a", "b", "c"}));
        EXPECT_NEAR(times, rounds / 6, 120) << order[0] << order[1] << order[2];
    }

    List many;
    for (int i = 0; i < 1000; ++i)
        many.push_back(std::to_string(i));
    List shuffled = many;
    shuffle(shuffled);
    EXPECT_NE(shuffled, many);
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(many.begin(), many.end());
    EXPECT_EQ(shuffled, many);
}

} // namespace
