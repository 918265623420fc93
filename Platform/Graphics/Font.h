#pragma once
// A font: a family, weight and style at a point size, through fontconfig and Pango. Names the
// system uses ("Helvetica-Bold", "HelveticaNeue-Light", "MyriadPro-Regular", "digital-7", ...)
// map onto open fonts shipped in Resources/Fonts (Liberation Sans, DSEG7 Classic) or installed
// with the system; a name that maps to nothing gives no font, as on the platform.
//
// Metrics are in points, unhinted, so measurements are the same on every machine that has the
// shipped fonts. Fonts are immutable and shared; safe from any thread.

#include <memory>
#include <string>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;

namespace gfx {

class Font {
public:
    using Ptr = std::shared_ptr<const Font>;

    static Ptr named(const std::string& name, double pointSize);
    static Ptr systemFont(double pointSize);
    static Ptr boldSystemFont(double pointSize);
    // Family names known to fontconfig (shipped ones included), sorted.
    static std::vector<std::string> familyNames();
    // Adds a font file (or every font in a directory) to those that names can reach.
    static bool registerFonts(const std::string& path);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& fontName() const { return name_; }
    const std::string& familyName() const { return family_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    Ptr withSize(double pointSize) const;

    double ascender() const { return ascender_; }
    double descender() const { return descender_; } // negative: below the baseline
    double lineHeight() const { return lineHeight_; }
    double xHeight() const { return xHeight_; }
    double capHeight() const { return capHeight_; }

    // For the text engine.
    const PangoFontDescription* description() const { return desc_; }

private:
    Font() = default;
    static Ptr make(const std::string& name, const std::string& family, int weight, bool italic, double size);

    std::string name_;
    std::string family_;
    int weight_ = 400;
    bool italic_ = false;
    bool bold_ = false;
    double size_ = 0;
    PangoFontDescription* desc_ = nullptr;
    double ascender_ = 0;
    double descender_ = 0;
    double lineHeight_ = 0;
    double xHeight_ = 0;
    double capHeight_ = 0;
};

} // namespace gfx
