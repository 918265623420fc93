# Theme pictures: drawn from the SVG sources under artwork/ at 1x and 2x by tools/draw-artwork, into
# ${TAMBLOR_RENDERED_RESOURCES_DIR}, a folder that mirrors Resources/ (fnd::Bundle looks there for
# pictures a bundle of the source tree lacks).
#
# artwork/pictures.txt lists one picture a line: bundle folder, picture name, SVG source (under
# artwork/), width and height in points. A bundle's stylesheet, artwork/<bundle name>.css (the
# folder name without ".theme.bundle"), colours every picture of that bundle. The folder "." is
# the application bundle itself (the top of Resources/), coloured by artwork/application.css.
#
# One process draws them all (about 3 s): drawn by a program started per picture, the starts alone
# took a few minutes of every clean build. A change to any source draws them all again.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
add_executable(draw-artwork ${PROJECT_SOURCE_DIR}/tools/draw-artwork/main.cpp)
target_link_libraries(draw-artwork PRIVATE PkgConfig::RSVG)
# A build tool: neither instrumented nor held to the project's warnings, and quick to compile.
set_target_properties(draw-artwork PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS "")

set(artwork_dir ${PROJECT_SOURCE_DIR}/artwork)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${artwork_dir}/pictures.txt)
file(STRINGS ${artwork_dir}/pictures.txt artwork_lines REGEX "^[^#]")

set(artwork_outputs)
set(artwork_sources ${artwork_dir}/pictures.txt)
foreach(line IN LISTS artwork_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 5)
    message(FATAL_ERROR "artwork/pictures.txt: malformed line: ${line}")
  endif()
  list(GET fields 0 bundle)
  list(GET fields 1 picture)
  list(GET fields 2 source)

  if(bundle STREQUAL ".")
    set(style_name application)
    set(out_dir ${TAMBLOR_RENDERED_RESOURCES_DIR})
  else()
    string(REGEX REPLACE "\\.theme\\.bundle$" "" style_name "${bundle}")
    set(out_dir ${TAMBLOR_RENDERED_RESOURCES_DIR}/${bundle})
  endif()
  get_filename_component(base "${picture}" NAME_WLE)
  get_filename_component(ext "${picture}" LAST_EXT)
  list(APPEND artwork_outputs ${out_dir}/${picture} ${out_dir}/${base}@2x${ext})
  list(APPEND artwork_sources ${artwork_dir}/${source} ${artwork_dir}/${style_name}.css)
endforeach()
list(REMOVE_DUPLICATES artwork_sources)

add_custom_command(
  OUTPUT ${artwork_outputs}
  COMMAND draw-artwork ${artwork_dir} ${TAMBLOR_RENDERED_RESOURCES_DIR}
  DEPENDS draw-artwork ${artwork_sources}
  COMMENT "Drawing the theme's pictures"
  VERBATIM)

add_custom_target(theme_artwork ALL DEPENDS ${artwork_outputs})
