#include "Platform/Graphics/TextEngine.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <unistd.h>

namespace gfx::text {
namespace {

std::string programDirectory() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path().string();
}

} // namespace

std::recursive_mutex& mutex() {
    static std::recursive_mutex m;
    return m;
}

namespace {
std::uint64_t registrations = 0; // under mutex()
} // namespace

std::uint64_t fontGeneration() {
    std::lock_guard lock(mutex());
    return registrations;
}

bool registerFonts(const std::string& path) {
    std::lock_guard lock(mutex());
    ++registrations;
    FcInit();
    std::error_code ec;
    auto* p = reinterpret_cast<const FcChar8*>(path.c_str());
    bool ok = std::filesystem::is_directory(path, ec) ? FcConfigAppFontAddDir(nullptr, p)
                                                      : FcConfigAppFontAddFile(nullptr, p);
    return ok;
}

void ensureFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const std::string& root : {programDirectory(), std::string(TAMBLOR_SOURCE_DIR)}) {
            std::string dir = root + "/Resources/Fonts";
            std::error_code ec;
            if (!root.empty() && std::filesystem::is_directory(dir, ec)) {
                registerFonts(dir);
                break;
            }
        }
    });
}

void configure(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted outlines and metrics: the same layout at any scale and on any machine.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72);
    pango_context_set_round_glyph_positions(context, FALSE);
}

PangoContext* measuringContext() {
    ensureFonts();
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* c = pango_font_map_create_context(map);
        g_object_unref(map); // the context keeps it
        configure(c);
        return c;
    }();
    return context;
}

} // namespace gfx::text

// Fontconfig and Pango keep their font caches for the life of the process by design, as does
// D-Bus, which SDL's X11 window opens once; the leak checker of sanitizer builds would report them
// at exit. This file is linked whenever text is.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libdbus-1.so\n";
}
