#pragma once
// One segment of a stacked usage bar: its share of the whole (1 = the whole bar, not normalised),
// the legend's two lines, and whether it stands for the free part.

#include "Platform/Foundation/ClassRegistry.h"

#include <string>

class HXStackBarSegment : public fnd::Object {
    FND_OBJECT()
public:
    HXStackBarSegment() = default;
    HXStackBarSegment(double percent, std::string label, std::string subLabel, bool isEmptySegment = false)
        : percent_(float(percent)), label_(std::move(label)), subLabel_(std::move(subLabel)),
          isEmptySegment_(isEmptySegment) {}

    float percent() const { return percent_; }
    void setPercent(float percent) { percent_ = percent; }
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    const std::string& subLabel() const { return subLabel_; }
    void setSubLabel(std::string subLabel) { subLabel_ = std::move(subLabel); }
    bool isEmptySegment() const { return isEmptySegment_; }
    void setIsEmptySegment(bool on) { isEmptySegment_ = on; }

private:
    float percent_ = 0;
    std::string label_;
    std::string subLabel_;
    bool isEmptySegment_ = false;
};
