#include "Platform/Foundation/XMLParser.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using fnd::XMLParser;

namespace {

// Writes every event as one line, so a test compares the whole sequence at once.
class XMLParserRecorder : public fnd::XMLParserDelegate {
public:
    std::vector<std::string> events;
    std::vector<std::string> errors;
    std::string abortAtStartOf;
    int characterRuns = 0;

    void didStartElement(XMLParser& parser, const std::string& name,
                         const std::map<std::string, std::string>& attributes) override {
        std::string line = "start " + name;
        for (const auto& [key, value] : attributes)
            line += " " + key + "=" + value;
        events.push_back(line);
        if (name == abortAtStartOf) parser.abortParsing();
    }
    void didEndElement(XMLParser&, const std::string& name) override { events.push_back("end " + name); }
    void foundCharacters(XMLParser&, const std::string& text) override {
        ++characterRuns;
        // Consecutive runs are joined, as a delegate collecting an element's text would.
        if (!events.empty() && events.back().starts_with("text ")) {
            events.back() += text;
        } else {
            events.push_back("text " + text);
        }
    }
    void foundCDATA(XMLParser&, const std::string& text) override { events.push_back("cdata " + text); }
    void parseErrorOccurred(XMLParser&, const std::string& message) override { errors.push_back(message); }

    std::string allText() const {
        std::string all;
        for (const auto& e : events)
            all += e + "\n";
        return all;
    }
};

// Reads the element and text events as views, and records them as the string delegate does.
class XMLParserViewRecorder : public XMLParserRecorder {
public:
    int viewEvents = 0;

    void didStartElementView(XMLParser& parser, std::string_view name,
                             const std::map<std::string, std::string>& attributes) override {
        ++viewEvents;
        didStartElement(parser, std::string(name), attributes);
    }
    void didEndElementView(XMLParser& parser, std::string_view name) override {
        ++viewEvents;
        didEndElement(parser, std::string(name));
    }
    void foundCharactersView(XMLParser& parser, std::string_view text) override {
        ++viewEvents;
        foundCharacters(parser, std::string(text));
    }
};

using Events = std::vector<std::string>;

} // namespace

TEST(XMLParser, DeliversEventsInDocumentOrder) {
    XMLParser parser(R"(<?xml version="1.0" encoding="UTF-8"?>
<Pellomar version="2"><status code="0" message="ok"/><p:item xmlns:p="urn:x" p:id="7">Tom &amp; Jerry &#233;t&#xE9;</p:item><content><![CDATA[<b>raw</b>]]></content></Pellomar>)");
    XMLParserRecorder r;
    EXPECT_TRUE(parser.parse(r));
    EXPECT_FALSE(parser.parserError());
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.events, (Events{
                            "start Pellomar version=2",
                            "start status code=0 message=ok",
                            "end status",
                            "start p:item p:id=7 xmlns:p=urn:x", // namespaces are not processed
                            "text Tom & Jerry été",
                            "end p:item",
                            "start content",
                            "cdata <b>raw</b>", // CDATA is not delivered as characters
                            "end content",
                            "end Pellomar",
                        }));
}

TEST(XMLParser, CharactersArriveInSeveralRunsThatConcatenate) {
    XMLParser parser("<filename>My\nHoliday &amp; more\nclips.mp4</filename>");
    XMLParserRecorder r;
    ASSERT_TRUE(parser.parse(r));
    EXPECT_GT(r.characterRuns, 1);
    EXPECT_EQ(r.events, (Events{"start filename", "text My\nHoliday & more\nclips.mp4", "end filename"}));

    // A file read in blocks splits a long text at the block boundary too.
    testsupport::TempDir dir;
    const std::string longText(200000, 'x');
    std::ofstream(dir.file("long.xml")) << "<r><t>" << longText << "</t></r>";
    XMLParserRecorder fromFile;
    XMLParser fileParser = XMLParser::withContentsOfFile(dir.file("long.xml"));
    ASSERT_TRUE(fileParser.parse(fromFile));
    EXPECT_GT(fromFile.characterRuns, 1);
    EXPECT_EQ(fromFile.events, (Events{"start r", "start t", "text " + longText, "end t", "end r"}));
}

TEST(XMLParser, ViewsDeliverTheSameEventsAsStrings) {
    struct Case {
        std::string document;
        std::string abortAtStartOf;
    };
    const Case cases[] = {
        {R"(<r version="2"><a x="1">Tom &amp; Jerry &#233;t&#xE9;</a><b><![CDATA[<raw>]]></b></r>)", ""},
        {"<filename>My\nHoliday &amp; more\nclips.mp4</filename>", ""},
        {"<r>\n  <a>1</a>\n  <c>oops</r>\n<after/>", ""}, // ends at an error
        {"<r><a>1</a><b>2</b><c>3</c></r>", "b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        XMLParserRecorder strings;
        XMLParserViewRecorder views;
        strings.abortAtStartOf = views.abortAtStartOf = c.abortAtStartOf;
        XMLParser stringParser(c.document);
        XMLParser viewParser(c.document);
        EXPECT_EQ(viewParser.parse(views), stringParser.parse(strings)) << c.document;
        EXPECT_EQ(views.events, strings.events) << c.document;
        EXPECT_EQ(views.errors, strings.errors) << c.document;
        EXPECT_EQ(views.characterRuns, strings.characterRuns) << c.document;
        // The views were what the parser called, not the string methods behind them.
        EXPECT_EQ(views.viewEvents > 0, !c.document.empty()) << c.document;
    }
}

// A delegate that wants the text of some elements only: it turns characters on at their start
// and off at any other event. The indentation between elements never arrives; CDATA does.
TEST(XMLParser, TextCanBeTurnedOffAndOnDuringTheParse) {
    class Picky : public XMLParserRecorder {
    public:
        void didStartElement(XMLParser& parser, const std::string& name,
                             const std::map<std::string, std::string>& attributes) override {
            XMLParserRecorder::didStartElement(parser, name, attributes);
            parser.setReportsCharacters(name == "keep");
        }
        void didEndElement(XMLParser& parser, const std::string& name) override {
            XMLParserRecorder::didEndElement(parser, name);
            parser.setReportsCharacters(false);
        }
    };
    const std::string document = "<r>\n  <keep>one &amp; two</keep>\n  <skip>no</skip>\n  "
                                 "<skip><![CDATA[raw]]></skip>\n  <keep>\n3\n</keep>\n</r>";
    XMLParser parser(document);
    parser.setReportsCharacters(false); // before the parse: the text before the first element too
    Picky picky;
    ASSERT_TRUE(parser.parse(picky));
    EXPECT_EQ(picky.events, (Events{"start r", "start keep", "text one & two", "end keep", "start skip",
                                    "end skip", "start skip", "cdata raw", "end skip", "start keep",
                                    "text \n3\n", "end keep", "end r"}));

    // Left on, the same document delivers every run of text, the indentation included.
    XMLParser plain(document);
    XMLParserRecorder all;
    ASSERT_TRUE(plain.parse(all));
    EXPECT_GT(all.characterRuns, picky.characterRuns + 5);
}

TEST(XMLParser, KeepsWhatWasParsedBeforeAnError) {
    XMLParser parser("<r>\n  <a>1</a>\n  <b x=\"2\">two</b>\n  <c>oops</r>\n<after/>");
    XMLParserRecorder r;
    EXPECT_FALSE(parser.parse(r));
    EXPECT_EQ(r.events, (Events{"start r", "text \n  ", "start a", "text 1", "end a", "text \n  ",
                                "start b x=2", "text two", "end b", "text \n  ", "start c", "text oops"}));
    ASSERT_TRUE(parser.parserError());
    EXPECT_EQ(parser.parserError()->line, 4);
    EXPECT_GE(parser.parserError()->column, 10);
    EXPECT_FALSE(parser.parserError()->aborted);
    EXPECT_EQ(r.errors, (std::vector<std::string>{parser.parserError()->message}));
    EXPECT_NE(parser.parserError()->message.find("mismatched"), std::string::npos)
        << parser.parserError()->message;
}

TEST(XMLParser, MalformedAndEmptyDocumentsFail) {
    for (const char* text :
         {"", "   ", "<a>", "<a></b>", "<a b='1' b='2'/>", "text only", "<a>&nbsp;</a>", "<a/><b/>"}) {
        XMLParser parser(text);
        XMLParserRecorder r;
        EXPECT_FALSE(parser.parse(r)) << text;
        EXPECT_EQ(r.errors.size(), 1u) << text;
    }
}

TEST(XMLParser, NeverReadsExternalEntitiesOrExpandsDeclaredOnes) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("secret.txt")) << "TOPSECRET";
    std::ofstream(dir.file("evil.dtd"))
        << "<!ENTITY leak SYSTEM \"file://" << dir.file("secret.txt") << "\">";
    const std::string secretURL = "file://" + dir.file("secret.txt");

    const std::string documents[] = {
        // A general external entity, by absolute address and by relative name.
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secretURL + "\">]><r><a/>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"secret.txt\">]><r>&x;</r>",
        // A parameter entity pulling in a DTD that declares the leak.
        "<!DOCTYPE r [<!ENTITY % d SYSTEM \"file://" + dir.file("evil.dtd") + "\"> %d;]><r>&leak;</r>",
        // An external DTD subset.
        "<!DOCTYPE r SYSTEM \"file://" + dir.file("evil.dtd") + "\"><r>&leak;</r>",
        // Nested internal entities: the expansion bomb.
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d "
        "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><r>&d;&d;&d;</r>",
    };
    for (const std::string& document : documents) {
        XMLParser parser(document);
        XMLParserRecorder r;
        bool ok = parser.parse(r);
        EXPECT_EQ(r.allText().find("TOPSECRET"), std::string::npos) << document;
        EXPECT_EQ(r.allText().find("aaaaaaaaaa"), std::string::npos) << document;
        if (document.find("SYSTEM \"file://" + dir.file("evil.dtd") + "\"><r>") != std::string::npos) {
            // The external subset is simply not read; the reference to what it would have
            // declared is skipped.
            EXPECT_TRUE(ok);
            EXPECT_EQ(r.events, (Events{"start r", "end r"}));
        } else {
            EXPECT_FALSE(ok) << document;
            ASSERT_TRUE(parser.parserError());
            EXPECT_EQ(parser.parserError()->message, "entity declarations are not allowed");
        }
    }
}

TEST(XMLParser, AbortingFromTheDelegateStopsAtOnce) {
    XMLParser parser("<r><a>1</a><b>2</b><c>3</c></r>");
    XMLParserRecorder r;
    r.abortAtStartOf = "b";
    EXPECT_FALSE(parser.parse(r));
    EXPECT_EQ(r.events, (Events{"start r", "start a", "text 1", "end a", "start b"}));
    ASSERT_TRUE(parser.parserError());
    EXPECT_TRUE(parser.parserError()->aborted);
    EXPECT_TRUE(r.errors.empty());

    // The same parser reads the document again in full when nobody aborts.
    XMLParserRecorder again;
    EXPECT_TRUE(parser.parse(again));
    EXPECT_FALSE(parser.parserError());
    EXPECT_EQ(again.events.size(), 11u);

    // Aborting on an empty element drops its end event too.
    XMLParser empty("<r><x/><y/></r>");
    XMLParserRecorder e;
    e.abortAtStartOf = "x";
    EXPECT_FALSE(empty.parse(e));
    EXPECT_EQ(e.events, (Events{"start r", "start x"}));
}

TEST(XMLParser, DelegateExceptionsStopTheParseAndReachTheCaller) {
    class Throwing : public XMLParserRecorder {
    public:
        void didStartElement(XMLParser& parser, const std::string& name,
                             const std::map<std::string, std::string>& attributes) override {
            XMLParserRecorder::didStartElement(parser, name, attributes);
            if (name == "b") throw std::runtime_error("delegate failed at b");
        }
    };
    XMLParser parser("<r><a/><b/><c/></r>");
    Throwing r;
    EXPECT_THROW(parser.parse(r), std::runtime_error);
    EXPECT_EQ(r.events, (Events{"start r", "start a", "end a", "start b"}));
    EXPECT_TRUE(parser.parserError());
}

TEST(XMLParser, FilesAndEncodings) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("latin1.xml")) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n>caf\xE9</n>";
    XMLParserRecorder r;
    XMLParser parser = XMLParser::withContentsOfFile(dir.file("latin1.xml"));
    EXPECT_TRUE(parser.parse(r));
    EXPECT_EQ(r.events, (Events{"start n", "text café", "end n"}));

    XMLParserRecorder missing;
    XMLParser absent = XMLParser::withContentsOfFile(dir.file("absent.xml"));
    EXPECT_FALSE(absent.parse(missing));
    EXPECT_TRUE(missing.events.empty());
    EXPECT_EQ(missing.errors.size(), 1u);
}
