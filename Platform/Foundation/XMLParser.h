#pragma once
// An event-driven XML parser over expat, as the platform's: the delegate hears each element's
// start (with its attributes) and end and the text between tags, in document order, while the
// document is read. Namespaces are not processed: "a:b" is an element named "a:b".
//
// Documents come from servers and files we do not control, so the parser never reads anything
// but the document itself: entity declarations are refused as a parse error (which also rules
// out entity expansion bombs) and external entities and DTDs are never fetched.
//
// On a parse error parsing stops: the events already delivered stay delivered, the delegate
// hears parseErrorOccurred, and parse() returns false with the error's position and text.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

class XMLParser;

class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;

    virtual void didStartElement(XMLParser&, const std::string& /*name*/,
                                 const std::map<std::string, std::string>& /*attributes*/) {}
    virtual void didEndElement(XMLParser&, const std::string& /*name*/) {}
    // Text between tags, in one or more runs (entities, line breaks and read buffers split it);
    // a delegate that wants an element's text appends the runs.
    virtual void foundCharacters(XMLParser&, const std::string& /*text*/) {}
    // A CDATA section's content, whole. It is not delivered as characters.
    virtual void foundCDATA(XMLParser&, const std::string& /*text*/) {}
    virtual void parseErrorOccurred(XMLParser&, const std::string& /*message*/) {}

    // The element and text events with the name or text as a view, valid only during the call;
    // these are what the parser calls. Unless overridden, each hands its event on to the method
    // above as a string. A delegate reading long documents overrides these instead and copies
    // only the texts it keeps: a listing of ten thousand items is some hundred thousand events.
    virtual void didStartElementView(XMLParser& parser, std::string_view name,
                                     const std::map<std::string, std::string>& attributes);
    virtual void didEndElementView(XMLParser& parser, std::string_view name);
    virtual void foundCharactersView(XMLParser& parser, std::string_view text);
};

class XMLParser {
public:
    struct Error {
        std::string message;
        int line = 0;         // 1-based
        int column = 0;       // 1-based
        bool aborted = false; // abortParsing() stopped the parse
    };

    // A parser over the document's bytes (UTF-8, UTF-16 with a byte-order mark, or an encoding
    // the XML declaration names that expat knows).
    explicit XMLParser(std::string data) : data_(std::move(data)) {}
    // A parser over bytes that the caller keeps alive and unchanged until parse() returns: a
    // large reply is read where it lies instead of being copied first.
    static XMLParser withBytes(std::string_view bytes);
    // A parser that reads the file at `path` when parse() runs; a file that cannot be opened
    // fails the parse.
    static XMLParser withContentsOfFile(std::string path);

    // Reads the whole document, calling `delegate` on this thread; the delegate is used only
    // during the call. Returns true when the document was well-formed and read to its end. An
    // exception thrown by the delegate stops the parse and passes out of parse() unchanged.
    bool parse(XMLParserDelegate& delegate);
    // From a delegate callback: stop after the current event. parse() then returns false with
    // an error marked aborted, and no further events arrive.
    void abortParsing() { abortRequested_ = true; }
    // Whether text between tags reaches the delegate; on unless turned off. A delegate that keeps
    // the text of a few elements only may turn it on at their start and off at their end, before
    // or during parse(): the rest of the document's text, its indentation above all, is then
    // passed over without a call. CDATA sections are delivered either way.
    void setReportsCharacters(bool reports) {
        if (reports != reportsCharacters_) changeReportsCharacters(reports);
    }

    // The error of the last parse(), if it failed.
    const std::optional<Error>& parserError() const { return error_; }
    // Position of the event being delivered (1-based), during a callback.
    int lineNumber() const;
    int columnNumber() const;

private:
    struct Session;
    friend struct Session;
    friend class XMLParserDelegate;

    XMLParser() = default;
    void changeReportsCharacters(bool reports);

    std::string data_;
    std::optional<std::string_view> borrowed_;
    std::optional<std::string> path_;
    std::optional<Error> error_;
    bool abortRequested_ = false;
    bool reportsCharacters_ = true;
    Session* session_ = nullptr;
    // The name or text of the event being handed on as a string; kept for the whole parse, so
    // the many short events of a long document do not each make a string of their own.
    std::string eventText_;
};

} // namespace fnd
