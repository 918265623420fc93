#pragma once
// Checks the shape of property-list bytes before libplist sees them. libplist parses binary
// lists recursively (and copies a shared container once per reference) and frees every tree
// recursively, so a small hostile file nested a hundred thousand levels deep, or a short chain of
// containers that each reference the next one twice, would overflow the stack or expand into
// billions of nodes. Lists that pass these checks nest at most `maxDepth` containers deep and
// expand into no more nodes than they hold references.

#include <cstddef>
#include <cstdint>
#include <span>

namespace fnd {

// Nesting limit for every property list we read or write: far beyond any list this system writes,
// far below what the stack bears.
inline constexpr std::size_t kMaxPropertyListDepth = 512;

// A binary list ("bplist00"): the trailer and offset table are in bounds, every reference names an
// object, dictionary keys are texts without NUL characters, no container is reached twice (which also rules
// out cycles) and containers nest at most `maxDepth` deep.
bool binaryPropertyListShapeIsSafe(std::span<const std::uint8_t> bytes,
                                   std::size_t maxDepth = kMaxPropertyListDepth);

// An XML list: elements nest at most `maxDepth` deep, and every comment, declaration and CDATA
// section is closed. Elements are counted without regard to their names, so the check errs on
// the side of refusing.
bool xmlPropertyListShapeIsSafe(std::span<const std::uint8_t> bytes,
                                std::size_t maxDepth = kMaxPropertyListDepth);

} // namespace fnd
