#pragma once
// Bitmap operations on images that the vault uses to bring camera pictures upright and down to a
// maximum size, crop and scale avatars and photo-password pictures, apply masks, force a decode
// before display and draw text into pictures; plus the bitmap-context and whole-point rectangle
// helpers the interface shares. Free functions over gfx::Image.

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <optional>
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

// --- Operations nothing in the vault calls yet ---------------------------------------------------------
// Unless said otherwise each keeps the image's scale (so its size in points) and works on the stored
// pixels, keeping the orientation.

// The main bundle's picture of that name with its extension ("lock.png"), read afresh every time
// (not kept by the named-image cache); null when there is none.
gfx::Image::Ptr imageNamedNoCache(const std::string& nameWithExtension);
// An image of `size` points at `scale` filled with the two-colour linear gradient (stops at 0 and 1,
// device RGB) from `start` to `end`, nothing painted beyond either end.
gfx::Image::Ptr linearGradientImageWithSize(gfx::Size size, gfx::Point start, gfx::Point end,
                                            const gfx::Color& startColor, const gfx::Color& endColor,
                                            double scale);
// An n × n RGBA-premultiplied thumbnail (scale 1): the picture scaled to fill the square along its
// shorter side and centred along the longer one; a picture stored turned left or right is turned by
// a quarter. Null for n < 1 or a bitmap that cannot be made.
gfx::Image::Ptr createThumbnail(const gfx::Image& image, int n);
// A device-gray copy without alpha.
gfx::Image::Ptr grayScale(const gfx::Image& image);
// An RGBA-little copy whose red, green and blue are each 0.3 R + 0.59 G + 0.11 B (truncated),
// alpha kept.
gfx::Image::Ptr grayScaleWithAlpha(const gfx::Image& image);
// A blur with 2r + 1 weights w(i) = w(2r − i) = 355 · sqrt(sin(((i + 1) · π/2 − (2r + 1)/355) /
// (2r + 1))) for i = 0 … r (a negative root counts 0), normalised by their sum, along rows and then
// columns; a tap outside the picture takes the centre pixel. Each colour component comes out as the
// blurred value plus 10 (at most 254), alpha 254. A negative radius counts as 0.
gfx::Image::Ptr gaussianBlur(const gfx::Image& image, int radius);
// Each pixel the weighted sum (1 4 7 4 1 / 4 16 26 16 4 / 7 26 31 26 7 / ..., each product divided
// by 273 and truncated) of the 5 × 5 block whose top-left pixel it is, all four components; the
// block's pixels past the right and bottom edges repeat the edge.
gfx::Image::Ptr gaussianBlurQuick(const gfx::Image& image);
// Cells of cellSize × cellSize pixels from the top left, each filled with the colour of its top-left
// pixel: a square for type 0, the inscribed ellipse for type 1, nothing for other types, on a
// transparent picture. Null for a cell size below 1.
gfx::Image::Ptr pixelate(const gfx::Image& image, int cellSize, int pixelType);
// The stored pixels as an upright image: the orientation dropped.
gfx::Image::Ptr removeOrientationData(const gfx::Image& image);
// Mirrored left to right, top to bottom, and both (the orientation dropped).
gfx::Image::Ptr horizontalFlip(const gfx::Image& image);
gfx::Image::Ptr verticalFlip(const gfx::Image& image);
gfx::Image::Ptr horizontalAndVerticalFlip(const gfx::Image& image);
// An ARGB32 image `height` + `gap` points taller: the picture at the top and, below the gap, its
// mirror image `height` tall at alpha 0.4, fading to nothing at the bottom (a gray gradient mask
// from black at the bottom to white over height + gap).
gfx::Image::Ptr reflectedImageWithHeight(const gfx::Image& image, double height, double gap = 0);
// An RGBA-premultiplied copy with the colours inverted where the picture is opaque: the picture,
// white inside its own alpha, and the picture again in the difference blend mode.
gfx::Image::Ptr invertedImage(const gfx::Image& image);
// The alpha of every pixel, one byte each, width × height bytes, rows from the top.
fnd::Data alphaData(const gfx::Image& image);
// The picture with `color` filled over it, inside its alpha, in `mode`.
gfx::Image::Ptr imageWithColor(const gfx::Image& image, const gfx::Color& color, gfx::BlendMode mode);
// Draws the picture into `context` (y down) in `rect` as a view's content mode places it (the
// numbers of ui::ViewContentMode): 1 fit and 2 fill keep the aspect and centre; 4 centre to 12
// bottom right place it at its own size; other modes, and a picture of the rectangle's size, fill
// the rectangle. Positions are rounded down to whole points.
void drawInRect(const gfx::Image& image, gfx::Context& context, const gfx::Rect& rect, int contentMode);
// The colour (not premultiplied) of the pixel under point (x, y) from the top left: points count
// in pixels of the image's scale on a screen whose scale is above 1. None outside the picture.
std::optional<gfx::Color> getColorAtX(const gfx::Image& image, int x, int y);
