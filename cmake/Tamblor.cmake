# Build cost. The sanitized build spends most of its time in the headers every source includes
# (the standard library, Foundation's core, Graphics and UIKit: about 90,000 lines before a
# source's own) and in emitting the same inline and template code again in each object. Two levers
# cut both: a precompiled header per layer, shared by every library and test program of that layer,
# and unity builds, which compile a batch of sources of one target as one translation unit.
# docs/build.md has the figures. scripts/test (and so CI) and scripts/run compile in batches of 8;
# a build configured by hand compiles each source on its own unless it asks for batches too.
set(TAMBLOR_UNITY_BATCH_SIZE 0 CACHE STRING
    "Sources a unity batch compiles at once (0: every source on its own)")
# The libraries' precompiled headers are off by default: measured alone, a small Foundation source
# took 5.1 s of CPU with the 100 MB header against 2.1 s without (loading it costs more than the
# parsing it saves); the test programs, whose sources parse far more, keep theirs.
option(TAMBLOR_PCH "Precompile each layer's common headers for the libraries too" OFF)

# The headers of each layer's precompiled header: what most of its sources include.
set(TAMBLOR_PCH_FOUNDATION
  <algorithm> <any> <atomic> <cmath> <compare> <condition_variable> <cstddef> <cstdint> <cstring>
  <deque> <functional> <initializer_list> <limits> <map> <memory> <mutex> <optional> <set>
  <shared_mutex> <span> <stdexcept> <string> <string_view> <tuple> <type_traits> <typeinfo>
  <unordered_map> <utility> <variant> <vector>
  [["Platform/Foundation/Assert.h"]] [["Platform/Foundation/Date.h"]]
  [["Platform/Foundation/Value.h"]] [["Platform/Foundation/Geometry.h"]]
  [["Platform/Foundation/Object.h"]] [["Platform/Foundation/Selector.h"]]
  [["Platform/Foundation/ClassRegistry.h"]] [["Platform/Foundation/RunLoop.h"]]
  [["Platform/Foundation/URL.h"]] [["Platform/Foundation/TargetAction.h"]]
  [["Platform/Foundation/Text.h"]] [["Platform/Foundation/NotificationCenter.h"]]
  [["Platform/Foundation/Coder.h"]])
set(TAMBLOR_PCH_UIKIT ${TAMBLOR_PCH_FOUNDATION}
  [["Platform/Graphics/Layer.h"]] [["Platform/Graphics/Font.h"]] [["Platform/Graphics/Text.h"]]
  [["Platform/UIKit/View.h"]] [["Platform/UIKit/ImageView.h"]] [["Platform/UIKit/Label.h"]]
  [["Platform/UIKit/Control.h"]] [["Platform/UIKit/Application.h"]]
  [["Platform/UIKit/ViewController.h"]] [["Platform/UIKit/TableView.h"]]
  [["Platform/UIKit/NavigationBar.h"]] [["Platform/UIKit/Toolbar.h"]]
  [["Platform/UIKit/Button.h"]] [["Platform/Foundation/Bundle.h"]])
# What the headers need to be found; imported targets only, so no layer waits for a library.
set(TAMBLOR_PCH_FOUNDATION_DEPS ${TAMBLOR_FND_DEPS})
set(TAMBLOR_PCH_UIKIT_DEPS ${TAMBLOR_FND_DEPS} ${TAMBLOR_GFX_DEPS})
# GoogleTest and the HTTP server for the tests' layers.
set(TAMBLOR_PCH_TEST_HEADERS <gmock/gmock.h> <gtest/gtest.h> <chrono> <cstdlib> <filesystem> <fstream>
    <sstream> <thread> [["Platform/Foundation/FileManager.h"]])

# Every object is compiled with -pthread (the windowing and text libraries bring it, and with it
# _REENTRANT, which the standard library's headers test), so one header serves all of a layer.
set(TAMBLOR_COMMON_COMPILE_OPTIONS -pthread)

# tamblor_precompiled_header(TARGET LAYER)
# TARGET's sources are compiled with LAYER's precompiled header (foundation, uikit, test_foundation
# or test_uikit), built once by a target of its own on first use.
function(tamblor_precompiled_header target layer)
  set(owner tamblor_pch_${layer})
  if(NOT TARGET ${owner})
    set(source ${PROJECT_BINARY_DIR}/tamblor_pch/${layer}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own target compiles nothing else.\n")
    add_library(${owner} OBJECT ${source})
    target_include_directories(${owner} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_options(${owner} PRIVATE ${TAMBLOR_COMMON_COMPILE_OPTIONS})
    string(TOUPPER "${layer}" upper)
    string(REGEX REPLACE "^TEST_" "" base "${upper}")
    target_link_libraries(${owner} PRIVATE ${TAMBLOR_PCH_${base}_DEPS})
    if(upper MATCHES "^TEST_")
      target_compile_options(${owner} PRIVATE ${TAMBLOR_TEST_COMPILE_OPTIONS})
      target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock PkgConfig::HTTPLIB)
      target_precompile_headers(${owner} PRIVATE ${TAMBLOR_PCH_TEST_HEADERS} ${TAMBLOR_PCH_${base}})
    else()
      target_precompile_headers(${owner} PRIVATE ${TAMBLOR_PCH_${base}})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# tamblor_reaches(OUT TARGET...)
# Whether `ui` is among the targets or what they link, directly or not: such targets are of the
# UIKit layer.
function(tamblor_reaches_ui out)
  set(seen)
  set(queue ${ARGN})
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL "ui")
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${item} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${item} LINK_LIBRARIES)
      if(links)
        list(APPEND queue ${links})
      endif()
    endif()
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# tamblor_unity_build(TARGET)
# Compiles TARGET's sources in batches. A source that cannot share a batch (it defines a file-local
# name a neighbour defines too, say) is listed with its reason in cmake/unity-skip.txt.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/unity-skip.txt)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/unity-skip.txt TAMBLOR_UNITY_SKIP REGEX "^[^#]")
list(TRANSFORM TAMBLOR_UNITY_SKIP REPLACE "[ \t]*#.*$" "")
list(TRANSFORM TAMBLOR_UNITY_SKIP PREPEND "${PROJECT_SOURCE_DIR}/")
function(tamblor_unity_build target)
  if(NOT TAMBLOR_UNITY_BATCH_SIZE GREATER 0)
    return()
  endif()
  # In a batch every source is an included file, so GCC takes the classes a source keeps to itself
  # (test fixtures in an anonymous namespace) for a header's, which would break the one-definition
  # rule; the batches alone do without that warning, sources compiled on their own keep it.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                        UNITY_BUILD_BATCH_SIZE ${TAMBLOR_UNITY_BATCH_SIZE}
                        UNITY_BUILD_CODE_BEFORE_INCLUDE
                          "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"")
  # Marked for the target's whole folder, so sources added to the target later (a room's further
  # folders) are skipped too; an entry whose file is gone does no harm.
  if(TAMBLOR_UNITY_SKIP)
    set_source_files_properties(${TAMBLOR_UNITY_SKIP} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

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
  target_compile_options(${name} PRIVATE ${TAMBLOR_COMMON_COMPILE_OPTIONS})
  tamblor_reaches_ui(uikit ${name} ${ARG_PUBLIC_DEPS})
  if(uikit AND TAMBLOR_PCH)
    tamblor_precompiled_header(${name} uikit)
  elseif(TAMBLOR_PCH)
    tamblor_precompiled_header(${name} foundation)
  endif()
  tamblor_unity_build(${name})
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
