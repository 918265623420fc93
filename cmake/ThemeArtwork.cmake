# Theme pictures: drawn from the SVG sources under artwork/ by rsvg-convert at 1x and 2x, into
# ${TAMBLOR_RENDERED_RESOURCES_DIR}, a folder that mirrors Resources/ (fnd::Bundle looks there for
# pictures a bundle of the source tree lacks).
#
# artwork/pictures.txt lists one picture a line: bundle folder, picture name, SVG source (under
# artwork/), width and height in points. A bundle's stylesheet, artwork/<bundle name>.css (the
# folder name without ".theme.bundle"), colours every picture of that bundle. The folder "." is
# the application bundle itself (the top of Resources/), coloured by artwork/application.css.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(artwork_dir ${PROJECT_SOURCE_DIR}/artwork)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${artwork_dir}/pictures.txt)
file(STRINGS ${artwork_dir}/pictures.txt artwork_lines REGEX "^[^#]")

set(artwork_outputs)
foreach(line IN LISTS artwork_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 5)
    message(FATAL_ERROR "artwork/pictures.txt: malformed line: ${line}")
  endif()
  list(GET fields 0 bundle)
  list(GET fields 1 picture)
  list(GET fields 2 source)
  list(GET fields 3 width)
  list(GET fields 4 height)

  if(bundle STREQUAL ".")
    set(style_name application)
    set(out_dir ${TAMBLOR_RENDERED_RESOURCES_DIR})
  else()
    string(REGEX REPLACE "\\.theme\\.bundle$" "" style_name "${bundle}")
    set(out_dir ${TAMBLOR_RENDERED_RESOURCES_DIR}/${bundle})
  endif()
  set(stylesheet ${artwork_dir}/${style_name}.css)
  get_filename_component(base "${picture}" NAME_WLE)
  get_filename_component(ext "${picture}" LAST_EXT)
  set(out1 ${out_dir}/${picture})
  set(out2 ${out_dir}/${base}@2x${ext})
  math(EXPR width2 "${width} * 2")
  math(EXPR height2 "${height} * 2")
  add_custom_command(
    OUTPUT ${out1} ${out2}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${RSVG_CONVERT} -s ${stylesheet} -w ${width} -h ${height} -o ${out1} ${artwork_dir}/${source}
    COMMAND ${RSVG_CONVERT} -s ${stylesheet} -w ${width2} -h ${height2} -o ${out2} ${artwork_dir}/${source}
    DEPENDS ${artwork_dir}/${source} ${stylesheet}
    COMMENT "Drawing ${bundle}/${picture}"
    VERBATIM)
  list(APPEND artwork_outputs ${out1} ${out2})
endforeach()

add_custom_target(theme_artwork ALL DEPENDS ${artwork_outputs})
