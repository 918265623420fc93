#pragma once
// The machinery behind View's animation calls: a stack of open animation sections (blocks and
// begin/commit pairs) with their parameters, and the group of layer animations each section made,
// whose stops end in one completion.
//
// View's setters open a Change around the model change: when a section is open (and animations
// are on), the Change adds a layer animation from the old (or shown) value to the new one, keyed
// by the property so a newer change replaces an older one.

#include "Platform/Graphics/AnimationValue.h"
#include "Platform/Graphics/MediaTimingFunction.h"
#include "Platform/UIKit/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class ViewAnimation {
public:
    struct Parameters {
        double duration = 0.2;
        double delay = 0;
        unsigned options = 0;
        double repeatCount = 0;
        bool autoreverses = false;
        // begin/commit sections
        std::string animationID;
        void* context = nullptr;
        std::weak_ptr<fnd::Object> delegate;
        std::string willStartSelector;
        std::string didStopSelector;
        std::function<void(bool finished)> didStop;
    };

    // Records one property change of a view while it is in scope.
    class Change {
    public:
        Change(View& view, const char* keyPath);
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        View& view_;
        const char* keyPath_;
        ViewAnimation* section_ = nullptr;
        gfx::AnimationValue from_;
    };

    // Opens a section; changes made until close() animate with its parameters.
    static ViewAnimation& open(Parameters parameters, std::function<void(bool)> completion);
    // Closes the innermost section: its completion runs when its animations have stopped (on the
    // next pass of the main run loop when there were none).
    static void close();
    static ViewAnimation* current();
    static bool enabled();
    static void setEnabled(bool on);

    Parameters& parameters() { return parameters_; }
    // Adds a transition of the view's look (snapshot taken now) to the section's group.
    void addTransition(const View::Ptr& view, unsigned transitionOption);

    ~ViewAnimation();

private:
    struct Group;
    ViewAnimation(Parameters parameters, std::function<void(bool)> completion);
    void addAnimation(View& view, const std::shared_ptr<gfx::Animation>& animation, const std::string& key);
    gfx::MediaTimingFunction curve() const;

    Parameters parameters_;
    std::shared_ptr<Group> group_;
    std::vector<std::weak_ptr<View>> touched_;
};

} // namespace ui
