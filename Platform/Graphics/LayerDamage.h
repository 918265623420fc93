#pragma once
// What a drawing of layer trees covered, layer by layer, kept from one frame to the next so that a
// screen can keep its last picture and draw again only the pixels that may have changed.
//
// Before drawing, LayerRenderer::surveyLayer walks each tree as it will be drawn and records, for
// every layer that shows, where it lands on the target (its device transform and the box of
// pixels it and its sublayers can reach), what it looks like (its own change stamp, where its
// animations stand, its mask's state) and the order of its sublayers. finish() compares the
// records with the previous survey's: a layer that appeared, went away, changed its look, moved or
// had its sublayers reordered damages the boxes it covered then and covers now. Some layers mix
// their sublayers' pixels beyond their boxes (a shadow cast by everything the layer draws, a layer
// drawn through a perspective picture, a transition in flight): any change inside such a layer
// damages the whole layer; a layer whose shadow is cast by its whole look is drawn again whole
// whenever any part of it is.
//
// The renderer of the frame then draws the trees clipped to the damage, skipping the layers whose
// boxes miss it, and reuses the presentation copies the survey made, so both see the same values.
//
// Main thread only, like the layers. (The layers' serials and stamps may be asked on any thread.)

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Homography.h"
#include "Platform/Graphics/Layer.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gfx {

class LayerDamage {
public:
    struct Record {
        std::uint64_t serial = 0;
        std::uint64_t stamp = 0;     // the layer's own look (Layer::lookStamp)
        std::uint64_t animation = 0; // where its animations stand
        std::uint64_t mask = 0;      // its mask's state, sublayers included
        Homography toDevice;         // its bounds space → device pixels
        Rect box;                    // device pixels it and its sublayers can reach
        std::vector<std::uint64_t> order; // its sublayers' serials, in drawing order
        int unit = -1;               // the enclosing record whose changes spread over its whole box
        bool wholeOnly = false;      // drawn right only when drawn whole (a shadow cast by its look)
        Rect damageBox;              // what a change of this record damages
    };

    // A number no other layer of the process has had, and the change count at the layer's last
    // change of its own drawing or placement (sublayers coming and going change the tree, not the
    // layer). For presentation copies, 0.
    static std::uint64_t serialOf(const Layer& layer);
    static std::uint64_t stampOf(const Layer& layer);
    // For Layer: a model layer made, changed (at that change count) and gone.
    static void layerMade(const Layer* layer);
    static void layerChanged(const Layer* layer, std::uint64_t changeCount);
    static void layerGone(const Layer* layer);

    // Starts surveying the trees about to be drawn at the clock's time `now`.
    void begin(double now);
    double now() const { return now_; }
    // Ends the survey: the device rectangles (whole pixels, inside `limit`) whose pixels may differ
    // from what the previous survey's drawing left; all of `limit` after reset() or the first
    // survey, none when nothing changed. The survey becomes the one the next is compared with.
    std::vector<Rect> finish(const Rect& limit);
    // Forgets the previous survey, so that the next one damages everything.
    void reset();

    // For LayerRenderer, while surveying: a tree's root in drawing order, and each layer's record.
    void addRoot(std::uint64_t serial) { roots_.push_back(serial); }
    int add(const Layer* model, Record record);
    Record& record(int index) { return current_[std::size_t(index)]; }
    // For LayerRenderer, while drawing: the layer's record in this survey (null when it has none)
    // and the presentation copy the survey drew from.
    const Record* find(const Layer* model) const;
    Layer::Ptr shown(const Layer* model) const;
    void keepShown(const Layer* model, const Layer::Ptr& shown) { shown_[model] = {serialOf(*model), shown}; }

private:
    double now_ = 0;
    bool all_ = true;
    bool finished_ = false;
    std::vector<std::uint64_t> roots_, previousRoots_;
    std::vector<Record> current_, previous_;
    std::unordered_map<const Layer*, int> byLayer_;
    std::unordered_map<std::uint64_t, std::size_t> previousBySerial_;
    std::unordered_map<const Layer*, std::pair<std::uint64_t, Layer::Ptr>> shown_;
};

} // namespace gfx
