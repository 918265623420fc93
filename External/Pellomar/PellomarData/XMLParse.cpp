#include "External/Pellomar/PellomarData/XMLParse.h"

#include "External/Pellomar/PellomarData/BlockAllocator.h"
#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The elements a reply is read by. Told apart by length first: every element of a long listing
// passes here on its way in and out.
enum class Tag { Other, Folder, Video, ConvertVideo, Filename, SubItemCount, Date, SubItems };

Tag tagOf(std::string_view name) {
    switch (name.size()) {
    case 4: return name == "date" ? Tag::Date : Tag::Other;
    case 5: return name == "video" ? Tag::Video : Tag::Other;
    case 6: return name == "folder" ? Tag::Folder : Tag::Other;
    case 8: return name == "filename" ? Tag::Filename : name == "subItems" ? Tag::SubItems : Tag::Other;
    case 12: return name == "convertVideo" ? Tag::ConvertVideo : name == "subItemCount" ? Tag::SubItemCount : Tag::Other;
    default: return Tag::Other;
    }
}

} // namespace

XMLParse::XMLParse(std::string_view xml, bool processContentElements)
    : processContentElements_(processContentElements) {
    if (xml.empty()) return;
    // Read where it lies: `xml` outlives the parse, which ends inside this constructor.
    auto parser = fnd::XMLParser::withBytes(xml);
    parser.setReportsCharacters(processContentElements_);
    // A failed parse leaves what was complete before the error; nothing more is reported.
    complete_ = parser.parse(*this);
}

void XMLParse::setCollecting(fnd::XMLParser& parser, bool collecting) {
    collecting_ = collecting;
    parser.setReportsCharacters(collecting || processContentElements_);
}

std::string XMLParse::collectedText() const {
    // Texts rarely hold a line break: then the collected text is copied as it is. A copy, not the
    // collection itself: it is exactly as long as the text, and the collection keeps its room for
    // the next text.
    if (currentString_.find('\n') == std::string::npos) return currentString_;
    std::string text;
    text.reserve(currentString_.size());
    std::remove_copy(currentString_.begin(), currentString_.end(), std::back_inserter(text), '\n');
    return text;
}

void XMLParse::didStartElementView(fnd::XMLParser& parser, std::string_view name,
                                   const std::map<std::string, std::string>&) {
    // Text is collected only inside the three elements that carry it, and stops at any other
    // element's start or any end.
    const Tag tag = tagOf(name);
    switch (tag) {
    case Tag::Folder:
    case Tag::Video:
        if (made_ == kMostItems) {
            // Left out, with whatever it holds: its elements find no item to fill.
            truncated_ = true;
            currentFile_ = nullptr;
            break;
        }
        ++made_;
        // A listing's items are made together and mostly dropped together.
        currentFile_ = std::allocate_shared<File>(BlockAllocator<File>());
        currentFile_->setIsDirectory(tag == Tag::Folder);
        break;
    case Tag::ConvertVideo:
        contentElements_.clear();
        currentConvertFile_ = std::make_shared<ConvertFile>();
        processContentElements_ = true;
        break;
    case Tag::Filename:
    case Tag::SubItemCount:
    case Tag::Date:
        currentString_.clear();
        break;
    case Tag::SubItems:
        currentParentFile_ = std::move(currentFile_);
        currentFile_ = nullptr;
        currentSubItems_ = std::make_shared<File::FileList>();
        break;
    case Tag::Other:
        break;
    }
    setCollecting(parser, tag == Tag::Filename || tag == Tag::SubItemCount || tag == Tag::Date);
    // Only a job's elements are kept by name.
    if (processContentElements_) currentElement_.assign(name);
}

void XMLParse::didEndElementView(fnd::XMLParser& parser, std::string_view name) {
    currentElement_.clear();
    setCollecting(parser, false);
    const Tag tag = tagOf(name);
    switch (tag) {
    case Tag::Folder:
    case Tag::Video:
        if (!currentFile_) return;
        // A video's file name is its name (already so when its filename element came).
        if (tag == Tag::Video) currentFile_->setFilenameToName();
        attach(std::exchange(currentFile_, nullptr));
        break;
    case Tag::ConvertVideo:
        finishConvertFile();
        break;
    case Tag::Filename:
        if (!currentFile_) return;
        currentFile_->setName(collectedText());
        currentFile_->setFilenameToName();
        break;
    case Tag::SubItemCount:
        if (currentFile_) currentFile_->setSubItemCount(fnd::text::intValue(collectedText()));
        break;
    case Tag::Date:
        if (currentFile_)
            currentFile_->setDateString(collectedText());
        else if (currentConvertFile_)
            currentConvertFile_->setDateString(collectedText());
        break;
    case Tag::SubItems:
        currentFile_ = std::exchange(currentParentFile_, nullptr);
        if (currentFile_) currentFile_->setSubItems(currentSubItems_);
        currentSubItems_ = nullptr;
        break;
    case Tag::Other:
        break;
    }
}

void XMLParse::foundCharactersView(fnd::XMLParser&, std::string_view text) {
    if (collecting_) currentString_ += text;
    if (processContentElements_ && !currentElement_.empty()) contentElements_[currentElement_].append(text);
}

void XMLParse::attach(std::shared_ptr<File> item) {
    if (currentSubItems_) {
        if (currentParentFile_) item->setParentAbsolutePath(currentParentFile_->absolutePath());
        currentSubItems_->push_back(std::move(item));
    } else {
        files_.push_back(std::move(item));
    }
}

void XMLParse::finishConvertFile() {
    auto job = std::exchange(currentConvertFile_, nullptr);
    if (!job) return;
    auto text = [&](const char* key) {
        auto found = contentElements_.find(key);
        return found == contentElements_.end() ? std::string() : found->second;
    };
    const std::string path = text("filename");
    job->setAbsolutePath(path);
    job->setName(fnd::text::lastPathComponent(path));
    job->setElapsedSeconds(fnd::text::doubleValue(text("elapsedSeconds")));
    if (contentElements_.count("URL")) job->setDownloadURL(fnd::text::stringByAddingPercentEscapes(text("URL")));
    if (contentElements_.count("clientIdentifier")) job->setClientIdentifier(text("clientIdentifier"));
    const std::int64_t bytes = std::max<std::int64_t>(fnd::text::longLongValue(text("TotalBytes")), 0);
    job->setTotalBytes(std::uint64_t(bytes));
    // 0 means the server has no figure yet: the job keeps the progress it showed.
    if (const double percent = fnd::text::doubleValue(text("percentComplete")); percent > 0)
        job->setPercentDone(float(percent / 100));
    // A job's duration field carries its byte count.
    job->setDuration(double(bytes));
    job->setFilename(job->name());
    if (!job->dateString()) job->setDate(fnd::Date::now());
    job->setPopulated(true);
    const std::string status = text("status");
    if (status == "Active") job->setStatus(ConvertFile::StatusConverting);
    else if (status == "Finished") job->setStatus(ConvertFile::StatusReady);
    else if (status == "Queued") job->setStatus(ConvertFile::StatusWaiting);
    convertFiles_.push_back(std::move(job));
}
