// Draws the theme's pictures from their SVG sources, every picture of artwork/pictures.txt at 1x
// and 2x, in one process: started once per picture, the drawing program spent most of its time
// starting (about 30 ms of a 35 ms run), a few minutes of every clean build.
//   draw-artwork ARTWORK_DIR OUT_DIR
// A line of pictures.txt is: bundle folder, picture name, SVG source (under ARTWORK_DIR), width and
// height in points. A bundle's stylesheet, ARTWORK_DIR/<bundle name>.css (the folder name without
// ".theme.bundle"; "application" for the application bundle "."), colours its pictures.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Picture {
    std::string bundle, name, source;
    int width = 0, height = 0;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string styleName(const std::string& bundle) {
    if (bundle == ".") return "application";
    const std::string suffix = ".theme.bundle";
    if (bundle.size() > suffix.size() && bundle.ends_with(suffix))
        return bundle.substr(0, bundle.size() - suffix.size());
    return bundle;
}

// Fills the whole width x height with the document, scaled on each axis on its own (a picture's
// box is its source's shape, so nothing is stretched), as the pictures have always been drawn.
void draw(RsvgHandle* svg, int width, int height, const fs::path& out) {
    double naturalWidth = 0, naturalHeight = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(svg, &naturalWidth, &naturalHeight) || naturalWidth <= 0 ||
        naturalHeight <= 0)
        throw std::runtime_error("gives no width and height in pixels");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, width / naturalWidth, height / naturalHeight);
    const RsvgRectangle viewport{0, 0, naturalWidth, naturalHeight};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(svg, cr, &viewport, &error);
    cairo_destroy(cr);
    std::string failure;
    if (!drawn) {
        failure = error ? error->message : "cannot draw";
        g_clear_error(&error);
    } else if (cairo_surface_write_to_png(surface, out.c_str()) != CAIRO_STATUS_SUCCESS) {
        failure = "cannot write " + out.string();
    }
    cairo_surface_destroy(surface);
    if (!failure.empty()) throw std::runtime_error(failure);
}

void drawPicture(const fs::path& artwork, const fs::path& outTop, const Picture& picture,
                 std::map<std::string, std::string>& stylesheets) {
    const std::string style = styleName(picture.bundle);
    auto sheet = stylesheets.find(style);
    if (sheet == stylesheets.end())
        sheet = stylesheets.emplace(style, readFile(artwork / (style + ".css"))).first;

    GError* error = nullptr;
    const fs::path source = artwork / picture.source;
    RsvgHandle* svg = rsvg_handle_new_from_file(source.c_str(), &error);
    if (!svg) {
        const std::string message = error ? error->message : "cannot read";
        g_clear_error(&error);
        throw std::runtime_error(message);
    }
    struct Release {
        RsvgHandle* handle;
        ~Release() { g_object_unref(handle); }
    } release{svg};
    if (!rsvg_handle_set_stylesheet(svg, reinterpret_cast<const guint8*>(sheet->second.data()),
                                    sheet->second.size(), &error)) {
        const std::string message = error ? error->message : "bad stylesheet";
        g_clear_error(&error);
        throw std::runtime_error(style + ".css: " + message);
    }

    const fs::path folder = picture.bundle == "." ? outTop : outTop / picture.bundle;
    fs::create_directories(folder);
    const fs::path name(picture.name);
    draw(svg, picture.width, picture.height, folder / name);
    const std::string twice = name.stem().string() + "@2x" + name.extension().string();
    draw(svg, picture.width * 2, picture.height * 2, folder / twice);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: draw-artwork ARTWORK_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path artwork = argv[1], out = argv[2];
    std::ifstream list(artwork / "pictures.txt");
    if (!list) {
        std::cerr << "draw-artwork: cannot read " << (artwork / "pictures.txt") << "\n";
        return 1;
    }
    std::map<std::string, std::string> stylesheets;
    int lineNumber = 0;
    for (std::string line; std::getline(list, line);) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        Picture picture;
        std::istringstream fields(line);
        std::string extra;
        if (!(fields >> picture.bundle >> picture.name >> picture.source >> picture.width >>
              picture.height) ||
            (fields >> extra) || picture.width <= 0 || picture.height <= 0) {
            std::cerr << "artwork/pictures.txt:" << lineNumber << ": malformed line: " << line << "\n";
            return 1;
        }
        try {
            drawPicture(artwork, out, picture, stylesheets);
        } catch (const std::exception& failure) {
            std::cerr << "artwork/pictures.txt:" << lineNumber << ": " << picture.source << ": "
                      << failure.what() << "\n";
            return 1;
        }
    }
    return 0;
}
