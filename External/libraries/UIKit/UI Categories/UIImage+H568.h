#pragma once
// Tall-screen artwork: on a phone whose screen is taller than 480 points, every lookup of an image
// by name first tries the "-568h@2x" variant of the name, so launch-size artwork made for the tall
// screens is picked without each caller knowing.

#include "Platform/Graphics/Image.h"

#include <string>

// Routes gfx::Image::named through imageNamedH568 when the configured device is a phone with a
// screen taller than 480 points; called once at start-up. Returns whether it did.
bool installImageNamedH568();
// The tall variant of `name` when the main bundle has it, else `name`, loaded by the lookup that
// was in place before the install.
gfx::Image::Ptr imageNamedH568(const std::string& name);
// The name the tall variant would have ("Default.png" → "Default-568h@2x"; "a@2x" → "a-568h@2x").
std::string tallVariantName(const std::string& name);
