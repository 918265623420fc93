#include "Platform/Foundation/PropertyListShape.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace fnd {

namespace {

// Binary layout: "bplist00", the objects, the offset table, then a 32-byte trailer (6 unused
// bytes, offset size, reference size, object count, top object, offset-table position; numbers
// big-endian). An object starts with a marker byte: the high nibble is its kind, the low nibble
// its length, where 0xF means an integer object with the length follows.
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

std::uint64_t readBigEndian(const std::uint8_t* p, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

class BinaryShape {
public:
    explicit BinaryShape(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool check(std::size_t maxDepth) {
        if (bytes_.size() < kHeaderSize + kTrailerSize) return false;
        if (std::memcmp(bytes_.data(), "bplist00", kHeaderSize) != 0) return false;
        const std::uint8_t* trailer = bytes_.data() + bytes_.size() - kTrailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        objectCount_ = readBigEndian(trailer + 8, 8);
        std::uint64_t top = readBigEndian(trailer + 16, 8);
        offsetTable_ = readBigEndian(trailer + 24, 8);
        objectsEnd_ = bytes_.size() - kTrailerSize;
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (offsetTable_ < kHeaderSize || offsetTable_ > objectsEnd_) return false;
        if (objectCount_ == 0 || objectCount_ > (objectsEnd_ - offsetTable_) / offsetSize_) return false;
        if (top >= objectCount_) return false;
        objectsEnd_ = offsetTable_; // objects lie between the header and the offset table

        // Depth-first walk with an explicit stack: one frame per open container.
        struct Frame {
            std::uint64_t refs; // position of the next reference
            std::uint64_t left; // references still to visit
            std::uint64_t keys; // of those, how many are dictionary keys
        };
        std::vector<bool> reached(objectCount_, false);
        std::vector<Frame> stack;
        if (!enter(top, stack, reached, maxDepth)) return false;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.left == 0) {
                stack.pop_back();
                continue;
            }
            std::uint64_t child = readBigEndian(bytes_.data() + frame.refs, refSize_);
            bool isKey = frame.keys > 0;
            frame.refs += refSize_;
            --frame.left;
            if (isKey) --frame.keys;
            if (child >= objectCount_) return false;
            std::uint64_t at = 0;
            if (!offsetOf(child, at)) return false;
            std::uint8_t kind = bytes_[at] >> 4;
            if (isKey) {
                if (!keyIsSafe(at)) return false;
                continue;
            }
            if (isContainer(kind) && !enter(child, stack, reached, maxDepth)) return false;
        }
        return true;
    }

private:
    static bool isContainer(std::uint8_t kind) {
        return kind == 0xA || kind == 0xB || kind == 0xC || kind == 0xD;
    }

    bool offsetOf(std::uint64_t index, std::uint64_t& at) const {
        at = readBigEndian(bytes_.data() + offsetTable_ + index * offsetSize_, offsetSize_);
        return at >= kHeaderSize && at < objectsEnd_;
    }

    // The length of the object at `at` and where its contents start.
    bool lengthOf(std::uint64_t at, std::uint64_t& count, std::uint64_t& contents) const {
        count = bytes_[at] & 0x0F;
        contents = at + 1;
        if (count != 0x0F) return true;
        if (contents >= objectsEnd_) return false;
        std::uint8_t intMarker = bytes_[contents];
        if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) return false;
        std::size_t intSize = std::size_t{1} << (intMarker & 0x0F);
        if (objectsEnd_ - (contents + 1) < intSize) return false;
        count = readBigEndian(bytes_.data() + contents + 1, intSize);
        contents += 1 + intSize;
        return true;
    }

    // Keys are ASCII or UTF-16 texts in bounds and without a NUL character: libplist aborts the
    // process on a key whose length disagrees with its C string.
    bool keyIsSafe(std::uint64_t at) const {
        std::uint8_t kind = bytes_[at] >> 4;
        if (kind != 0x5 && kind != 0x6) return false;
        std::uint64_t count = 0, contents = 0;
        if (!lengthOf(at, count, contents)) return false;
        std::uint64_t unit = kind == 0x5 ? 1 : 2;
        if (count > (objectsEnd_ - contents) / unit) return false;
        const std::uint8_t* p = bytes_.data() + contents;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (unit == 1 ? p[i] == 0 : (p[2 * i] == 0 && p[2 * i + 1] == 0)) return false;
        }
        return true;
    }

    // Pushes the container `index` (or accepts a scalar at the top) after checking its bounds.
    template <class Stack>
    bool enter(std::uint64_t index, Stack& stack, std::vector<bool>& reached, std::size_t maxDepth) {
        std::uint64_t at = 0;
        if (!offsetOf(index, at)) return false;
        std::uint8_t kind = bytes_[at] >> 4;
        if (!isContainer(kind)) return true;
        if (reached[index]) return false; // shared or cyclic container
        reached[index] = true;
        if (stack.size() >= maxDepth) return false;

        std::uint64_t count = 0, refs = 0;
        if (!lengthOf(at, count, refs)) return false;
        std::uint64_t keys = kind == 0xD ? count : 0;
        std::uint64_t total = count + keys;
        if (total < count || refs > objectsEnd_ || total > (objectsEnd_ - refs) / refSize_) return false;
        stack.push_back({refs, total, keys});
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t offsetTable_ = 0;
    std::uint64_t objectsEnd_ = 0;
};

} // namespace

bool binaryPropertyListShapeIsSafe(std::span<const std::uint8_t> bytes, std::size_t maxDepth) {
    return BinaryShape(bytes).check(maxDepth);
}

bool xmlPropertyListShapeIsSafe(std::span<const std::uint8_t> bytes, std::size_t maxDepth) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The <plist> element and the innermost scalar element sit around the containers.
    const std::size_t maxElements = maxDepth + 2;
    std::size_t depth = 0;
    std::size_t pos = 0;
    auto skipPast = [&](std::string_view end) {
        std::size_t found = text.find(end, pos);
        if (found == std::string_view::npos) return false;
        pos = found + end.size();
        return true;
    };
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        std::string_view rest = text.substr(pos);
        if (rest.starts_with("<!--")) {
            pos += 4;
            if (!skipPast("-->")) return false;
        } else if (rest.starts_with("<![CDATA[")) {
            pos += 9;
            if (!skipPast("]]>")) return false;
        } else if (rest.starts_with("<?")) {
            pos += 2;
            if (!skipPast("?>")) return false;
        } else if (rest.starts_with("<!")) {
            // A document type declaration; an internal subset in brackets may hold '>'.
            std::size_t bracket = text.find('[', pos);
            std::size_t close = text.find('>', pos);
            if (close == std::string_view::npos) return false;
            if (bracket != std::string_view::npos && bracket < close) {
                pos = bracket;
                if (!skipPast("]")) return false;
            }
            if (!skipPast(">")) return false;
        } else if (rest.starts_with("</")) {
            if (depth > 0) --depth;
            pos += 2;
            if (!skipPast(">")) return false;
        } else {
            pos += 1;
            std::size_t close = text.find('>', pos);
            if (close == std::string_view::npos) return false;
            bool selfClosing = text[close - 1] == '/';
            pos = close + 1;
            if (!selfClosing && ++depth > maxElements) return false;
        }
    }
    return true;
}

} // namespace fnd
