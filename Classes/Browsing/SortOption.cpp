#include "Classes/Browsing/SortOption.h"

#include "Platform/Foundation/Bundle.h"

FND_DEFINE_CLASS(SortOption, "SortOption", fnd::Object, c) {
    (void)c;
}

SortOption::SortOption(int mode, const std::string& titleKey)
    : titleAscending_(fnd::localized(titleKey)), titleDescending_(titleAscending_), sortMode_(mode) {}

SortOption::SortOption(int mode, const std::string& titleAscendingKey, const std::string& titleDescendingKey)
    : titleAscending_(fnd::localized(titleAscendingKey)), titleDescending_(fnd::localized(titleDescendingKey)),
      sortMode_(mode), canChangeDirection_(true) {}

fnd::text::Ordering SortOption::compare(const SortOption& other) const {
    return static_cast<unsigned>(sortMode_) > static_cast<unsigned>(other.sortMode_) ? fnd::text::Ordering::Descending
                                                                                       : fnd::text::Ordering::Same;
}
