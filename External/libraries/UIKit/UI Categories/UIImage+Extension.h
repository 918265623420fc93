#pragma once
// Bitmap operations on images that the vault uses to bring camera pictures upright and down to a
// maximum size, crop and scale avatars and photo-password pictures, apply masks, force a decode
// before display and draw text into pictures; plus the bitmap-context and whole-point rectangle
// helpers the interface shares. Free functions over gfx::Image.

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <string>

// A new ARGB32 bitmap context of width × height pixels (memory chosen by the context).
std::shared_ptr<gfx::Context> CreateBitmapContext(int width, int height);
// Each value rounded to the nearest whole number, halves away from zero.
gfx::Rect RectMakeRounded(double x, double y, double width, double height);
// A rectangle of size s centred in a rectangle of r's size at the origin (r's origin ignored).
gfx::Rect RectMakeCentered(const gfx::Rect& r, gfx::Size s);

// An upright copy no taller than about `maximum` pixels; the image itself when already upright
// and within the maximum. A portrait picture above the maximum comes out maximum + 1 tall, its
// width rounded up and increased by one, as the vault has always stored them.
gfx::Image::Ptr scaleAndRotate(const gfx::Image::Ptr& image, int maximum);
// Drawn into a new image of the size (sides rounded to whole points), scale 1, with alpha.
gfx::Image::Ptr rescaleImageToSize(const gfx::Image& image, gfx::Size size);
// The part in rect (points from the top left of the upright image), scale 1.
gfx::Image::Ptr cropImageToRect(const gfx::Image& image, const gfx::Rect& rect);
// Scaled to cover w × h along its shorter side, then the centred w × h cut out.
gfx::Image::Ptr cropCenterAndScaleImageToSize(const gfx::Image& image, gfx::Size size);
// The size that covers the box keeping the image's aspect ratio (see cropCenterAndScaleImageToSize).
gfx::Size calculateNewSizeForCroppingBox(const gfx::Image& image, gfx::Size box);
// The stored pixels in rect × scale, keeping the image's scale and orientation.
gfx::Image::Ptr croppedImage(const gfx::Image& image, const gfx::Rect& rect);
// The image shown only where the mask's samples are dark: the mask bitmap made into an image
// mask (0 shows, 255 hides), stretched over the image.
gfx::Image::Ptr imageWithMask(const gfx::Image& image, const gfx::Image& mask);
// A fully decoded upright copy (RGBA-little with alpha, RGBX-little without), same scale.
gfx::Image::Ptr decompressImage(const gfx::Image& image);
// The bitmap's sides in pixels.
gfx::Size rawImageSize(const gfx::Image& image);
// The text as large as fits `size`, centred, in a transparent image at `scale`.
gfx::Image::Ptr imageWithString(const std::string& text, const gfx::Font& font, gfx::Size size, double scale);
