# The Debian libraries the project calls, as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(PLIST    REQUIRED IMPORTED_TARGET libplist-2.0)
find_package(nlohmann_json 3.11 REQUIRED)
pkg_check_modules(CURL     REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(OPENSSL  REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(EXPAT    REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(ICU      REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
pkg_check_modules(UUID     REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(SQLITE   REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(FFMPEG   REQUIRED IMPORTED_TARGET
                  libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(CAIRO    REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO    REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
pkg_check_modules(JPEG     REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PNG      REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(TIFF     REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(OPENJP2  REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(EXIF     REQUIRED IMPORTED_TARGET libexif)
pkg_check_modules(SDL2     REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EGL      REQUIRED IMPORTED_TARGET egl glesv2)
pkg_check_modules(V4L2     REQUIRED IMPORTED_TARGET libv4l2)
find_library(GIF_LIBRARY gif REQUIRED)
# HTML layout for the web view (headers as <litehtml/...>). Debian's package config for it
# names neither the text width nor the parser it needs, so the target is made here.
find_library(LITEHTML_LIBRARY litehtml REQUIRED)
find_library(GUMBO_LIBRARY gumbo REQUIRED)
add_library(tamblor_litehtml INTERFACE)
target_compile_definitions(tamblor_litehtml INTERFACE LITEHTML_UTF8)
target_link_libraries(tamblor_litehtml INTERFACE ${LITEHTML_LIBRARY} ${GUMBO_LIBRARY})

set(TAMBLOR_FND_DEPS
    PkgConfig::PLIST PkgConfig::CURL PkgConfig::OPENSSL PkgConfig::EXPAT PkgConfig::ICU
    PkgConfig::UUID Threads::Threads nlohmann_json::nlohmann_json)
set(TAMBLOR_GFX_DEPS
    PkgConfig::CAIRO PkgConfig::PANGO PkgConfig::JPEG PkgConfig::PNG PkgConfig::TIFF
    PkgConfig::OPENJP2 PkgConfig::EXIF ${GIF_LIBRARY})
set(TAMBLOR_AV_DEPS PkgConfig::FFMPEG PkgConfig::EGL PkgConfig::SDL2 PkgConfig::V4L2)
set(TAMBLOR_BACKEND_DEPS PkgConfig::SDL2)
# Zip archives dropped into the file-sharing folder (headers as <minizip/unzip.h>; the package's
# own include folder is left out, since its crypt.h would hide the C library's).
find_library(MINIZIP_LIBRARY minizip REQUIRED)
