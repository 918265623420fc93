#pragma once
// Told once, on the main thread, with the picture a StillCameraCapture took.

#include "Platform/Foundation/Value.h"

class StillCameraCapture;

class StillCameraCaptureDelegate {
public:
    virtual ~StillCameraCaptureDelegate() = default;

    // `jpeg` is never empty; called at most once per camera object.
    virtual void stillCamera(StillCameraCapture& camera, const fnd::Data& jpeg) = 0;
};
