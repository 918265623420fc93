#pragma once
// What the filmstrip asks of and tells its owner.

#include "Platform/Graphics/Image.h"

#include <functional>
#include <vector>

class HXVideoFramePickerView;

class HXVideoFramePickerViewDelegate {
public:
    using CellHandler = std::function<void(int index, gfx::Image::Ptr image)>;
    virtual ~HXVideoFramePickerViewDelegate() = default;
    // Produce the cells' pictures for these times (seconds), each handed to `handler` with its
    // index in the list, once, from any thread but the main thread.
    virtual void imagesForframePicker(HXVideoFramePickerView& picker, const std::vector<float>& times,
                                      CellHandler handler) = 0;
    // The user chose this time.
    virtual void framePicker(HXVideoFramePickerView& picker, double time) = 0;
};
