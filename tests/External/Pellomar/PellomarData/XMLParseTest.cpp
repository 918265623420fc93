#include "External/Pellomar/PellomarData/XMLParse.h"

#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "Platform/Foundation/Clock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One line per item: D or V, the name, "#count", "@date", "<parent path", then "[sub-items]".
std::string describe(const File::FileList& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += " ";
        out += item->isDirectory() ? "D:" : "V:";
        out += item->name().value_or("-");
        if (item->filename() != item->name()) out += "(filename " + item->filename().value_or("-") + ")";
        if (item->subItemCount()) out += "#" + std::to_string(item->subItemCount());
        if (item->dateString()) out += "@" + *item->dateString();
        if (item->parentAbsolutePath()) out += "<" + *item->parentAbsolutePath();
        if (auto children = item->subItems()) out += "[" + describe(*children) + "]";
    }
    return out;
}

} // namespace

TEST(XMLParse, ListingsAndTheirEdges) {
    struct Case {
        const char* what;
        std::string xml;
        std::string files;
    };
    const Case cases[] = {
        {"a plain listing, root unchecked",
         "<Other><folder><filename>Films</filename><subItemCount>3</subItemCount><date>2026-01-02 03:04:05</date>"
         "</folder><video><filename>a.mkv</filename></video></Other>",
         "D:Films#3@2026-01-02 03:04:05 V:a.mkv"},
        {"a name in several runs and lines",
         "<Pellomar><video><filename>my\nfi&amp;lm\n.mkv</filename></video></Pellomar>", "V:myfi&lm.mkv"},
        {"a name in CDATA", "<Pellomar><video><filename><![CDATA[<b>.mkv]]></filename></video></Pellomar>",
         "V:<b>.mkv"},
        {"sub-items take the folder's path (\"/\" until the listing places it)",
         "<Pellomar><folder><filename>Films</filename><subItems><video><filename>a.mkv</filename></video>"
         "<folder><filename>Old</filename></folder></subItems></folder></Pellomar>",
         "D:Films[V:a.mkv</ D:Old</]"},
        {"a filename after the sub-items",
         "<Pellomar><folder><filename>Films</filename><subItems><video><filename>a.mkv</filename></video>"
         "</subItems><filename>Renamed</filename></folder></Pellomar>",
         "D:Renamed[V:a.mkv</]"},
        {"a second level replaces the open list; the outer folder is lost",
         "<Pellomar><folder><filename>A</filename><subItems><folder><filename>B</filename><subItems>"
         "<video><filename>c</filename></video></subItems></folder></subItems></folder></Pellomar>",
         "D:B[V:c</]"},
        {"unknown elements and text are skipped",
         "<Pellomar>noise<x><folder><y>z</y><filename>F</filename></folder></x><ErrorMsg>e</ErrorMsg></Pellomar>",
         "D:F"},
        {"server names stay display text", "<Pellomar><video><filename>../../etc/passwd</filename></video>"
                                           "<folder><filename>a/b</filename></folder></Pellomar>",
         "V:../../etc/passwd D:a/b"},
        {"a count that is no number", "<Pellomar><folder><filename>F</filename><subItemCount>x</subItemCount>"
                                      "</folder></Pellomar>",
         "D:F"},
        {"complete items survive a parse error",
         "<Pellomar><video><filename>a</filename></video><folder><filename>F</filename><subItems><video>"
         "<filename>b</filename></video></subItems></folder><video><filename>c</fil",
         "V:a D:F[V:b</]"},
        {"a half-built folder is dropped",
         "<Pellomar><video><filename>a</filename></video><folder><filename>F</filename><subItems><video>"
         "<filename>b</filename></video>",
         "V:a"},
        {"an external entity is never read",
         "<!DOCTYPE Pellomar [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
         "<Pellomar><video><filename>&e;</filename></video></Pellomar>",
         ""},
        {"entities are never expanded",
         "<!DOCTYPE Pellomar [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
         "<Pellomar><video><filename>&b;</filename></video></Pellomar>",
         ""},
        {"an undeclared entity ends the parse", "<Pellomar><video><filename>a</filename></video><video>"
                                                "<filename>&nope;</filename></video></Pellomar>",
         "V:a"},
        {"an empty body", "", ""},
        {"not XML", "<html><body>502 Bad Gateway</body></html>", ""},
    };
    for (const Case& c : cases) {
        XMLParse parse(c.xml);
        EXPECT_EQ(describe(parse.files()), c.files) << c.what;
        EXPECT_TRUE(parse.convertFiles().empty()) << c.what;
        EXPECT_TRUE(parse.contentElements().empty()) << c.what;
    }
}

TEST(XMLParse, AListingLongerThanAnyFolderIsKeptInPart) {
    // Folders with sub-items count their sub-items too; what comes after the last item kept is
    // read (the document is whole) and left out.
    std::string xml = "<Pellomar><folder><filename>F</filename><subItems><video><filename>s</filename></video>"
                      "</subItems></folder>";
    for (std::size_t n = 0; n < XMLParse::kMostItems + 8; ++n)
        xml += "<video><filename>v" + std::to_string(n) + ".mkv</filename></video>";
    xml += "<folder><filename>Last</filename></folder></Pellomar>";
    XMLParse parse(xml);
    EXPECT_TRUE(parse.complete());
    EXPECT_TRUE(parse.truncated());
    ASSERT_EQ(parse.files().size(), XMLParse::kMostItems - 1);
    EXPECT_EQ(parse.files().front()->subItems()->size(), 1u);
    EXPECT_EQ(parse.files().back()->name(), "v" + std::to_string(XMLParse::kMostItems - 3) + ".mkv");

    XMLParse small("<Pellomar><video><filename>a</filename></video></Pellomar>");
    EXPECT_FALSE(small.truncated());
}

TEST(XMLParse, ConversionJobsFollowTheirRules) {
    fnd::Clock::useManualClock(fnd::Date::fromReference(1000));
    XMLParse parse("<Pellomar><convertStatus>"
                   "<convertVideo><filename>/Films/a film.mkv</filename><elapsedSeconds>12.5</elapsedSeconds>"
                   "<URL>http://h:8683/video/direct/a film.mp4</URL><clientIdentifier>c1</clientIdentifier>"
                   "<TotalBytes>5000000000</TotalBytes><percentComplete>50</percentComplete>"
                   "<status>Active</status><date>2026-01-02 03:04:05</date></convertVideo>"
                   "<convertVideo><filename>b</filename><percentComplete>0</percentComplete>"
                   "<status>Paused</status><TotalBytes>-4</TotalBytes></convertVideo>"
                   "<convertVideo><filename>c</filename><status>Finished</status></convertVideo>"
                   "<convertVideo><filename>d</filename><status>Queued</status>"
                   "</convertStatus></Pellomar>");
    fnd::Clock::useRealClock();
    const auto& jobs = parse.convertFiles();
    ASSERT_EQ(jobs.size(), 3u) << "the cut-off job is dropped";

    const ConvertFile& a = *jobs[0];
    EXPECT_EQ(a.absolutePath(), "/Films/a film.mkv");
    EXPECT_EQ(a.name(), "a film.mkv");
    EXPECT_EQ(a.filename(), "a film.mkv");
    EXPECT_DOUBLE_EQ(a.elapsedSeconds(), 12.5);
    EXPECT_EQ(a.downloadURL(), "http://h:8683/video/direct/a%20film.mp4");
    EXPECT_EQ(a.clientIdentifier(), "c1");
    EXPECT_EQ(a.totalBytes(), 5000000000u);
    EXPECT_DOUBLE_EQ(a.duration(), 5000000000.0);
    EXPECT_FLOAT_EQ(a.percentDone(), 0.5f);
    EXPECT_EQ(a.status(), ConvertFile::StatusConverting);
    EXPECT_EQ(a.dateString(), "2026-01-02 03:04:05");
    EXPECT_TRUE(a.populated());

    const ConvertFile& b = *jobs[1];
    EXPECT_FLOAT_EQ(b.percentDone(), ConvertFile().percentDone()) << "0 keeps the progress";
    EXPECT_EQ(b.status(), ConvertFile().status()) << "an unknown status keeps the new job's";
    EXPECT_EQ(b.totalBytes(), 0u) << "a negative size is none";
    EXPECT_FALSE(b.downloadURL());
    ASSERT_TRUE(b.date());
    EXPECT_DOUBLE_EQ(b.date()->secondsSinceReference, 1000) << "no date: the time it was read";

    EXPECT_EQ(jobs[2]->status(), ConvertFile::StatusReady);
    EXPECT_TRUE(parse.files().empty());
}

TEST(XMLParse, FlatRepliesCollectEveryElementsText) {
    XMLParse play("<Pellomar><URL>http://h/video/stream/\nid/index.m3u8</URL><Skip><A>1</A>x</Skip></Pellomar>",
                  true);
    EXPECT_EQ(play.contentElements().at("URL"), "http://h/video/stream/\nid/index.m3u8");
    EXPECT_EQ(play.contentElements().at("A"), "1");
    EXPECT_FALSE(play.contentElements().count("Skip")) << "text after a child's end is dropped";

    XMLParse datagram("<Pellomar><ServerName>Den</ServerName><HttpPort>8683</HttpPort>", true);
    EXPECT_EQ(datagram.contentElements().at("ServerName"), "Den");
    EXPECT_EQ(datagram.contentElements().at("HttpPort"), "8683");
}
