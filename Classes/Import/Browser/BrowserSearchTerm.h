#pragma once
// One search: the term as typed (never escaped) and when it was made. Suggestions from the search
// provider use the same record with only the term set.

#include "Platform/Foundation/Date.h"

#include <cstdint>
#include <memory>
#include <string>

class BrowserSearchTerm {
public:
    BrowserSearchTerm() = default;
    explicit BrowserSearchTerm(std::string term, fnd::Date lastDate = {}) : term_(std::move(term)), lastDate_(lastDate) {}

    std::int32_t identifier() const { return identifier_; }
    void setIdentifier(std::int32_t id) { identifier_ = id; }
    const std::string& term() const { return term_; }
    void setTerm(std::string term) { term_ = std::move(term); }
    fnd::Date lastDate() const { return lastDate_; }
    void setLastDate(fnd::Date date) { lastDate_ = date; }

private:
    std::int32_t identifier_ = 0;
    std::string term_;
    fnd::Date lastDate_;
};
