#include "External/Pellomar/PellomarData/XMLParse.h"

#include "External/Pellomar/PellomarData/ConvertFile.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Escaping.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>

XMLParse::XMLParse(std::string_view xml, bool processContentElements)
    : processContentElements_(processContentElements) {
    if (xml.empty()) return;
    fnd::XMLParser parser{std::string(xml)};
    // A failed parse leaves what was complete before the error; nothing more is reported.
    parser.parse(*this);
}

void XMLParse::startCollecting(const char* element) {
    contentStringElement_ = element;
    currentString_.clear();
}

std::string XMLParse::collected() const {
    std::string text = currentString_;
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

void XMLParse::didStartElement(fnd::XMLParser&, const std::string& name, const std::map<std::string, std::string>&) {
    currentElement_ = name;
    if (name == "folder" || name == "video") {
        currentFile_ = std::make_shared<File>();
        currentFile_->setIsDirectory(name == "folder");
    } else if (name == "convertVideo") {
        contentElements_.clear();
        currentConvertFile_ = std::make_shared<ConvertFile>();
        processContentElements_ = true;
    } else if (name == "filename" || name == "subItemCount" || name == "date") {
        startCollecting(name.c_str());
    } else if (name == "subItems") {
        currentParentFile_ = std::move(currentFile_);
        currentFile_ = nullptr;
        currentSubItems_ = std::make_shared<File::FileList>();
    }
}

void XMLParse::didEndElement(fnd::XMLParser&, const std::string& name) {
    currentElement_.clear();
    if (name == "folder" || name == "video") {
        if (!currentFile_) return;
        if (name == "video") currentFile_->setFilename(currentFile_->name());
        attach(std::exchange(currentFile_, nullptr));
    } else if (name == "convertVideo") {
        finishConvertFile();
    } else if (name == "filename") {
        if (!currentFile_) return;
        const std::string text = collected();
        currentFile_->setName(text);
        currentFile_->setFilename(text);
    } else if (name == "subItemCount") {
        if (currentFile_) currentFile_->setSubItemCount(fnd::text::intValue(collected()));
    } else if (name == "date") {
        if (currentFile_) currentFile_->setDateString(collected());
        else if (currentConvertFile_) currentConvertFile_->setDateString(collected());
    } else if (name == "subItems") {
        currentFile_ = std::exchange(currentParentFile_, nullptr);
        if (currentFile_) currentFile_->setSubItems(currentSubItems_);
        currentSubItems_ = nullptr;
    }
}

void XMLParse::foundCharacters(fnd::XMLParser&, const std::string& text) {
    if (currentElement_ == contentStringElement_) currentString_ += text;
    if (processContentElements_ && !currentElement_.empty()) contentElements_[currentElement_] += text;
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
