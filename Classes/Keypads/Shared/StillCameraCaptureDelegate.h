#pragma once
// Told once, on the main thread, with the picture a StillCameraCapture took, or that it took none.

#include "Platform/Foundation/Value.h"

class StillCameraCapture;

class StillCameraCaptureDelegate {
public:
    virtual ~StillCameraCaptureDelegate() = default;

    // `jpeg` is never empty; called at most once per camera object.
    virtual void stillCamera(StillCameraCapture& camera, const fnd::Data& jpeg) = 0;
    // The first frame could not be made into a picture: the camera is off again and no picture
    // comes. Told instead of stillCamera, at most once.
    virtual void stillCameraFailed(StillCameraCapture& /*camera*/) {}
};
