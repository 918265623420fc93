#pragma once
// Reads one XML reply of a streaming server into the client's records, completely, inside the
// constructor: the media items of a folder listing (folders with their first level of
// sub-items), the server's conversion jobs, and, for flat replies, the text of each element by
// name.
//
// Driven by element names wherever they occur: the root and unknown elements are not checked.
// The document never reaches beyond itself: entity declarations end the parse (no external
// entities, no expansion). A malformed document ends the parse at the error: the items completed
// before it stay, the one being built is dropped. Names from the server are kept as display text,
// "/" and ".." included; whoever makes a local path of one must reduce it first.
//
// A parser belongs to the thread that made it.

#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/XMLParser.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ConvertFile;
class ServerHost;

class XMLParse : private fnd::XMLParserDelegate {
public:
    using ConvertFileList = std::vector<std::shared_ptr<ConvertFile>>;

    // Parses `xml` at once. With processContentElements, every element's text is collected into
    // contentElements() (a later element of the same name adds to its text).
    explicit XMLParse(std::string_view xml, bool processContentElements = false);

    // At most this many items (folders and videos, sub-items included) are made of one reply: a
    // listing longer than any real folder is shown in part instead of filling the memory (a million
    // listed videos take about half a gigabyte).
    static constexpr std::size_t kMostItems = 100'000;

    // The top-level items of a listing, in document order; the caller sets their parent path.
    const File::FileList& files() const { return files_; }
    // Whether items beyond kMostItems were left out.
    bool truncated() const { return truncated_; }
    // The conversion jobs, in document order.
    const ConvertFileList& convertFiles() const { return convertFiles_; }
    const std::map<std::string, std::string>& contentElements() const { return contentElements_; }
    // Whether the whole document was read: false for no document and for one cut short or
    // malformed (whose items before the error are still listed).
    bool complete() const { return complete_; }
    // Not set by any request; kept with the record.
    const std::shared_ptr<ServerHost>& serverHost() const { return serverHost_; }

private:
    // Events are read as views: only the texts kept are copied.
    void didStartElementView(fnd::XMLParser&, std::string_view name,
                             const std::map<std::string, std::string>& attributes) override;
    void didEndElementView(fnd::XMLParser&, std::string_view name) override;
    void foundCharactersView(fnd::XMLParser&, std::string_view text) override;
    void foundCDATA(fnd::XMLParser& parser, const std::string& text) override { foundCharactersView(parser, text); }

    // Text is collected inside the elements that carry it; the parser delivers text only then,
    // or everywhere while a job's elements are kept by name.
    void setCollecting(fnd::XMLParser& parser, bool collecting);
    // The collected text without its line breaks.
    std::string collectedText() const;
    void attach(std::shared_ptr<File> item);
    void finishConvertFile();

    File::FileList files_;
    ConvertFileList convertFiles_;
    std::map<std::string, std::string> contentElements_;
    bool processContentElements_ = false;
    bool complete_ = false;
    bool collecting_ = false;
    bool truncated_ = false;
    std::size_t made_ = 0; // items made so far
    std::string currentString_;
    std::string currentElement_;
    std::shared_ptr<File> currentFile_;
    std::shared_ptr<File> currentParentFile_;
    std::shared_ptr<File::FileList> currentSubItems_;
    std::shared_ptr<ConvertFile> currentConvertFile_;
    std::shared_ptr<ServerHost> serverHost_;
};
