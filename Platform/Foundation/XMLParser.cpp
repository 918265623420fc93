#include "Platform/Foundation/XMLParser.h"

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

namespace fnd {

// The state of one parse() call, reached from expat's callbacks through its user data.
struct XMLParser::Session {
    Session(XMLParser& o, XMLParserDelegate& d, XML_Parser e) : owner(o), delegate(d), expat(e) {}

    XMLParser& owner;
    XMLParserDelegate& delegate;
    XML_Parser expat = nullptr;
    bool stopped = false;
    // Our own reason for stopping, reported instead of expat's generic "parsing aborted".
    std::optional<std::string> refusal;
    bool inCDATA = false;
    std::string cdata;
    // An exception thrown by the delegate (a failed assertion in a test) must not unwind through
    // expat's C frames: it is held here, the parse stops, and parse() rethrows it.
    std::exception_ptr failure;

    static Session& of(void* userData) { return *static_cast<Session*>(userData); }

    // False once the parse is stopping: expat may still hand over an event or two after
    // XML_StopParser, and the delegate must not hear them.
    bool accepting() const { return !stopped; }

    void stop() {
        if (stopped) return;
        stopped = true;
        XML_StopParser(expat, XML_FALSE);
    }

    // Expat calls for text only while someone wants it: the delegate, or a CDATA section being
    // collected.
    void updateCharacterHandler() {
        XML_SetCharacterDataHandler(expat,
                                    owner.reportsCharacters_ || inCDATA ? &Session::onCharacters : nullptr);
    }

    void refuse(std::string reason) {
        if (!refusal) refusal = std::move(reason);
        stop();
    }

    // Calls the delegate, then honours abortParsing() from inside it.
    template <typename Call> void deliver(Call call) {
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
            stop();
            return;
        }
        if (owner.abortRequested_) stop();
    }

    static void onStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
        Session& s = of(userData);
        if (!s.accepting()) return;
        // Most elements of a long document have no attributes: those share one empty map.
        static const std::map<std::string, std::string> none;
        if (!attributes[0]) return s.deliver([&] { s.delegate.didStartElementView(s.owner, name, none); });
        std::map<std::string, std::string> map;
        for (const XML_Char** a = attributes; a[0] && a[1]; a += 2)
            map.emplace(a[0], a[1]);
        s.deliver([&] { s.delegate.didStartElementView(s.owner, name, map); });
    }

    static void onEnd(void* userData, const XML_Char* name) {
        Session& s = of(userData);
        if (!s.accepting()) return;
        s.deliver([&] { s.delegate.didEndElementView(s.owner, name); });
    }

    static void onCharacters(void* userData, const XML_Char* text, int length) {
        Session& s = of(userData);
        if (!s.accepting()) return;
        if (s.inCDATA) {
            s.cdata.append(text, static_cast<std::size_t>(length));
            return;
        }
        const std::string_view run(text, static_cast<std::size_t>(length));
        s.deliver([&] { s.delegate.foundCharactersView(s.owner, run); });
    }

    static void onCDATAStart(void* userData) {
        Session& s = of(userData);
        s.inCDATA = true;
        s.cdata.clear();
        s.updateCharacterHandler();
    }

    static void onCDATAEnd(void* userData) {
        Session& s = of(userData);
        s.inCDATA = false;
        s.updateCharacterHandler();
        if (!s.accepting()) return;
        s.deliver([&] { s.delegate.foundCDATA(s.owner, s.cdata); });
    }

    static void onEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int,
                                    const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
        of(userData).refuse("entity declarations are not allowed");
    }

    static int onExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                const XML_Char*) {
        // Never reached while declarations are refused; kept so that no configuration of expat
        // could make it read another file or address.
        of(XML_GetUserData(parser)).refuse("external entities are not read");
        return XML_STATUS_ERROR;
    }
};

void XMLParserDelegate::didStartElementView(XMLParser& parser, std::string_view name,
                                            const std::map<std::string, std::string>& attributes) {
    parser.eventText_.assign(name);
    didStartElement(parser, parser.eventText_, attributes);
}

void XMLParserDelegate::didEndElementView(XMLParser& parser, std::string_view name) {
    parser.eventText_.assign(name);
    didEndElement(parser, parser.eventText_);
}

void XMLParserDelegate::foundCharactersView(XMLParser& parser, std::string_view text) {
    parser.eventText_.assign(text);
    foundCharacters(parser, parser.eventText_);
}

XMLParser XMLParser::withBytes(std::string_view bytes) {
    XMLParser parser;
    parser.borrowed_ = bytes;
    return parser;
}

XMLParser XMLParser::withContentsOfFile(std::string path) {
    XMLParser parser;
    parser.path_ = std::move(path);
    return parser;
}

void XMLParser::changeReportsCharacters(bool reports) {
    reportsCharacters_ = reports;
    if (session_) session_->updateCharacterHandler();
}

int XMLParser::lineNumber() const {
    return session_ ? static_cast<int>(XML_GetCurrentLineNumber(session_->expat)) : 0;
}

int XMLParser::columnNumber() const {
    return session_ ? static_cast<int>(XML_GetCurrentColumnNumber(session_->expat)) + 1 : 0;
}

bool XMLParser::parse(XMLParserDelegate& delegate) {
    error_.reset();
    abortRequested_ = false;

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(nullptr, &std::fclose);
    if (path_) {
        file.reset(std::fopen(path_->c_str(), "rb"));
        if (!file) {
            error_ = Error{"cannot open " + *path_, 0, 0, false};
            delegate.parseErrorOccurred(*this, error_->message);
            return false;
        }
    }

    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> expat(XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!expat) {
        error_ = Error{"out of memory", 0, 0, false};
        return false;
    }
    Session session(*this, delegate, expat.get());
    XML_SetUserData(expat.get(), &session);
    XML_SetElementHandler(expat.get(), &Session::onStart, &Session::onEnd);
    XML_SetCdataSectionHandler(expat.get(), &Session::onCDATAStart, &Session::onCDATAEnd);
    XML_SetEntityDeclHandler(expat.get(), &Session::onEntityDeclaration);
    XML_SetExternalEntityRefHandler(expat.get(), &Session::onExternalEntity);
    XML_SetParamEntityParsing(expat.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    session_ = &session;
    session.updateCharacterHandler();

    XML_Status status = XML_STATUS_OK;
    if (file) {
        // Streamed in blocks, so a large file never sits in memory whole.
        char buffer[64 * 1024];
        for (;;) {
            std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get());
            bool last = count < sizeof buffer;
            status = XML_Parse(expat.get(), buffer, static_cast<int>(count), last ? XML_TRUE : XML_FALSE);
            if (status != XML_STATUS_OK || last) break;
        }
    } else {
        // Blocks keep every length within expat's int, however large the document.
        constexpr std::size_t kBlock = 1 << 20;
        const std::string_view data = borrowed_ ? *borrowed_ : std::string_view(data_);
        std::size_t offset = 0;
        for (;;) {
            std::size_t count = std::min(kBlock, data.size() - offset);
            bool last = offset + count == data.size();
            status = XML_Parse(expat.get(), data.data() + offset, static_cast<int>(count),
                               last ? XML_TRUE : XML_FALSE);
            offset += count;
            if (status != XML_STATUS_OK || last) break;
        }
    }

    session_ = nullptr;
    if (session.failure) {
        error_ = Error{"the delegate failed", 0, 0, true};
        std::rethrow_exception(session.failure);
    }
    if (status != XML_STATUS_OK || session.stopped) {
        Error error;
        error.line = static_cast<int>(XML_GetCurrentLineNumber(expat.get()));
        error.column = static_cast<int>(XML_GetCurrentColumnNumber(expat.get())) + 1;
        if (session.refusal) {
            error.message = *session.refusal;
        } else if (abortRequested_) {
            error.message = "parsing aborted";
            error.aborted = true;
        } else {
            error.message = XML_ErrorString(XML_GetErrorCode(expat.get()));
        }
        error_ = error;
        if (!error.aborted) delegate.parseErrorOccurred(*this, error.message);
    }
    return !error_;
}

} // namespace fnd
