# tamblor_library(NAME DIR [PUBLIC_DEPS ...] [EXCLUDE file ...])
# A static library of every .cpp under DIR (picked up again when files are added).
# Includes are written from the source root: #include "Platform/Foundation/RunLoop.h".
function(tamblor_library name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/*.c")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${PROJECT_SOURCE_DIR}/${ex}")
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "${dir} holds no source file: declare the library when its first class lands")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS})
  set_property(GLOBAL APPEND PROPERTY TAMBLOR_LIBRARY_SOURCES ${sources} ${ARG_EXCLUDE})
endfunction()

# tamblor_check_sources(DIR...)
# Stops the configuration when a source file under the folders belongs to no library (a new
# folder of External/libraries, say), instead of leaving it out of the build unnoticed.
function(tamblor_check_sources)
  get_property(covered GLOBAL PROPERTY TAMBLOR_LIBRARY_SOURCES)
  list(TRANSFORM covered REPLACE "^${PROJECT_SOURCE_DIR}/" "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
         "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/*.c")
    list(REMOVE_ITEM sources ${covered})
    if(sources)
      list(JOIN sources "\n  " listed)
      message(FATAL_ERROR "These files belong to no library; declare one for their folder in "
                          "CMakeLists.txt:\n  ${listed}")
    endif()
  endforeach()
endfunction()

# tamblor_link_whole(TARGET LIBRARY...)
# Links every object of the libraries into TARGET, not only those the program references: classes
# that register themselves by name (FND_DEFINE_CLASS) are often named only by themes and archives.
# The objects go in directly (an archive is then only searched for what they leave undefined, so
# nothing is defined twice); the libraries bring their include paths and system libraries.
function(tamblor_link_whole target)
  foreach(library IN LISTS ARGN)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
