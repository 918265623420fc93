#include "External/libraries/FTPServer/FTPCommandReader.h"
#include "External/libraries/FTPServer/FTPEndpoint.h"
#include "External/libraries/FTPServer/FTPPathResolver.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::deque<FTPCommandReader::Line> feedAll(const std::string& bytes) {
    FTPCommandReader reader;
    std::deque<FTPCommandReader::Line> lines;
    reader.feed(bytes, lines);
    return lines;
}

} // namespace

TEST(FTPCommandReader, ParsesVerbsAndArguments) {
    struct Case {
        std::string line;
        bool ok;
        std::string verb, argument;
        bool hasArgument;
    };
    const std::vector<Case> cases = {
        {"USER alice", true, "USER", "alice", true},
        {"user alice", true, "USER", "alice", true},
        {"PWD", true, "PWD", "", false},
        {"STOR name with  spaces ", true, "STOR", "name with  spaces ", true},
        {"CWD ", true, "CWD", "", true},
        {"MKD", true, "MKD", "", false},
        {"", false, "", "", false},
        {" USER x", false, "", "", false},
        {"USERS x", false, "", "", false},
        {"US3R x", false, "", "", false},
        {std::string("RETR a\0b", 8), false, "", "", false},
        {"RETR caf\xc3\xa9.jpg", true, "RETR", "caf\xc3\xa9.jpg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto command = FTPCommandReader::parse(c.line);
        ASSERT_EQ(command.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(command->verb, c.verb);
        EXPECT_EQ(command->argument, c.argument);
        EXPECT_EQ(command->hasArgument, c.hasArgument);
    }
}

TEST(FTPCommandReader, SplitsLinesDropsTelnetAndBoundsLength) {
    auto lines = feedAll("NOOP\r\nPWD\nSTOR a\rb\r\n\xff\xf4\xff\xf2" "ABOR\r\n\xff\xfb\x01X\xff\xffY\r\nrest");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "NOOP");
    EXPECT_EQ(lines[1].text, "PWD");
    EXPECT_EQ(lines[2].text, "STOR a\rb");
    EXPECT_EQ(lines[3].text, "ABOR");
    EXPECT_EQ(lines[4].text, "X\xffY");

    // Lines arrive in any pieces.
    FTPCommandReader reader;
    std::deque<FTPCommandReader::Line> pieces;
    for (char c : std::string("US\xff"))
        reader.feed(std::string_view(&c, 1), pieces);
    for (char c : std::string("\xff" "ER x\r\n"))
        reader.feed(std::string_view(&c, 1), pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, "US\xff" "ER x");

    std::string longLine(FTPCommandReader::kMaxLineLength + 1, 'a');
    lines = feedAll(std::string(FTPCommandReader::kMaxLineLength, 'b') + "\r\n" + longLine + "\r\nNOOP\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0].overlong);
    EXPECT_TRUE(lines[1].overlong);
    EXPECT_TRUE(lines[1].text.empty());
    EXPECT_EQ(lines[2].text, "NOOP");
}

TEST(FTPCommandReader, ReadsPortArgumentsStrictly) {
    auto port = FTPEndpoint::parsePortArgument("127,0,0,1,19,137");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->hostText(), "127.0.0.1");
    EXPECT_EQ(port->port(), 19 * 256 + 137);
    auto v6 = FTPEndpoint::parseExtendedPortArgument("|2|::1|5282|");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->hostText(), "::1");
    EXPECT_EQ(v6->port(), 5282);
    auto v4 = FTPEndpoint::parseExtendedPortArgument("!1!10.1.2.3!21!");
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->passiveReplyText(), "10,1,2,3,0,21");
    for (const char* bad : {"", "1,2,3,4,5", "1,2,3,4,5,6,7", "1,2,3,4,5,256", "1,2,3,4,5,-1", "a,b,c,d,e,f",
                            "1,2,3,4,5,0006", "1, 2,3,4,5,6", "1,2,3,4,,6"})
        EXPECT_FALSE(FTPEndpoint::parsePortArgument(bad)) << bad;
    for (const char* bad : {"|1|127.0.0.1|", "|3|127.0.0.1|21|", "|1|::1|21|", "|2|1.2.3.4|21|",
                            "|1|127.0.0.1|65536|", "1|1|127.0.0.1|21|1", "|1|127.0.0.1|21|x", "|0|1.2.3.4|1|"})
        EXPECT_FALSE(FTPEndpoint::parseExtendedPortArgument(bad)) << bad;
    // Mapped IPv4 addresses are the same host as plain ones.
    auto mapped = FTPEndpoint::fromHost("::ffff:127.0.0.1", 1);
    EXPECT_TRUE(mapped->sameHost(*FTPEndpoint::fromHost("127.0.0.1", 2)));
    EXPECT_FALSE(mapped->sameHost(*FTPEndpoint::fromHost("127.0.0.2", 2)));
}

TEST(FTPPathResolver, TreePathsStayInTheTreeAndRefuseHiddenNames) {
    struct Case {
        std::string current, argument;
        std::optional<std::string> tree;
    };
    const std::vector<Case> cases = {
        {"/", "", "/"},
        {"/", "a", "/a"},
        {"/a", "b/c", "/a/b/c"},
        {"/a", "/b", "/b"},
        {"/a", "..", "/"},
        {"/a", "../../../..", "/"},
        {"/a", "../../../etc/passwd", "/etc/passwd"},
        {"/", "//a///b/./c/", "/a/b/c"},
        {"/a/b", "./../c", "/a/c"},
        {"/", "%2e%2e/x", "/%2e%2e/x"},
        {"/", "...", std::nullopt},
        {"/", ".hidden", std::nullopt},
        {"/", "a/.plist/b", std::nullopt},
        {"/", "a/.b/../c", std::nullopt},
        {"/.x", "a", std::nullopt},
        {"/", std::string("a\0b", 3), std::nullopt},
        {"/", "a b/ c", "/a b/ c"},
        {"/", "a\\..\\b", "/a\\..\\b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current + " + " + c.argument);
        EXPECT_EQ(FTPPathResolver::treePath(c.current, c.argument), c.tree);
    }
}

// Seeded random lines, some built from protocol-looking pieces, through every text reader a
// client can reach: nothing may crash, and what comes out keeps the readers' promises.
TEST(FTPCommandReader, RandomInputKeepsEveryPromise) {
    std::mt19937 random(20240611);
    const std::vector<std::string> pieces = {"USER ", "PASS ", "RETR ", "CWD ", "PORT ", "EPRT ", "..", "/", ".",
                                             "%2e", "\r\n", "\n", "\r", "\xff", "\xff\xff", "\xff\xf4", "\xff\xfb",
                                             "|", ",", "1", "255", "::1", std::string(1, '\0'), " ", "a"};
    FTPCommandReader reader;
    std::size_t totalLines = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        int parts = int(random() % 12);
        for (int i = 0; i < parts; ++i) {
            if (random() % 3 == 0) {
                int n = int(random() % 16);
                for (int k = 0; k < n; ++k)
                    bytes += char(random() & 0xff);
            } else {
                bytes += pieces[random() % pieces.size()];
            }
        }
        if (round % 997 == 0) bytes += std::string(5000 + random() % 5000, 'z');
        std::deque<FTPCommandReader::Line> lines;
        reader.feed(bytes, lines);
        totalLines += lines.size();
        for (const auto& line : lines) {
            ASSERT_LE(line.text.size(), FTPCommandReader::kMaxLineLength);
            auto command = FTPCommandReader::parse(line.text);
            if (command) {
                ASSERT_GE(command->verb.size(), 1u);
                ASSERT_LE(command->verb.size(), 4u);
                for (char c : command->verb)
                    ASSERT_TRUE(c >= 'A' && c <= 'Z');
                FTPEndpoint::parsePortArgument(command->argument);
                FTPEndpoint::parseExtendedPortArgument(command->argument);
            }
            auto tree = FTPPathResolver::treePath("/a/b", line.text);
            if (tree) {
                ASSERT_EQ(tree->front(), '/');
                for (std::size_t at = 0; (at = tree->find("/.", at)) != std::string::npos; ++at)
                    FAIL() << "hidden or parent component in " << *tree;
            }
        }
    }
    EXPECT_GT(totalLines, 1000u);
}
