# Build-time levers shared by every target: a faster linker and precompiled headers.
#
# Most of a debug compile here is the front end reading the same standard and third-party
# headers again (a test file spends about a third of its time on them), and most of a link is
# the default linker walking the sanitised debug objects, so both are paid once per build here
# instead of once per file.
include_guard(GLOBAL)
include(CheckLinkerFlag)

option(KM_FAST_LINKER "Link with lld when the compiler can use it" ON)
option(KM_PCH "Precompile the heavy headers (standard library, fmt, glm, JSON, GoogleTest)" ON)

option(KM_UNITY "Compile each target's sources in batches (a unity build)" ON)
set(KM_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# Batches of eight sources: the sanitised debug objects repeat, in every file, the same
# instantiations of GoogleTest, the JSON library and the engine's templates, with their
# instrumentation and debug information, and compiling eight test files as one takes about a
# quarter of the time of compiling them one by one. A file's names in an anonymous namespace
# are therefore shared with its batch: give each file's helpers a name of their own.
if(KM_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KM_UNITY_BATCH_SIZE})
  # In a batch every source but the first counts as an included file, and GCC then warns about
  # a class of that file holding a type of the file's own anonymous namespace, a warning
  # meant for headers (where it is an ODR risk), not for a .cpp file merged into its batch.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

# lld links the sanitised test binary in about half the time of ld.bfd. It is only a linker:
# the same objects and libraries go in, so a machine without it links with the default.
if(KM_FAST_LINKER)
  check_linker_flag(CXX "-fuse-ld=lld" KM_HAVE_LLD)
  if(KM_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# A sanitised test binary is hundreds of megabytes, most of it the sanitizers' own data with a
# pointer in it, and ctest starts it once per test case: as a position-independent executable
# every start first relocates all of it (about 0.6 s of CPU a start, against 0.35 s without).
# Only the sanitised builds drop it; the release game keeps its address randomisation.
if(KM_SANITIZE)
  add_link_options(-no-pie)
endif()

# The headers nearly every file of the tree reads, whatever layer it is in. Only headers from
# outside the tree go here, so that a file of any target can take them and the engine's own
# include rules stay what the targets say.
set(km_pch_common
  <algorithm> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional>
  <set> <sstream> <string> <string_view> <unordered_map> <utility> <vector>
  <fmt/format.h>
  <glm/gtc/quaternion.hpp> <glm/mat3x3.hpp> <glm/mat4x4.hpp> <glm/vec2.hpp> <glm/vec3.hpp>
  <glm/vec4.hpp>
  <nlohmann/json.hpp>)
set(km_pch_test <gtest/gtest.h> <gmock/gmock.h>)

# km_use_pch(TARGET [TESTS] [HEADERS h...]) gives TARGET its own precompiled header of the
# common set; TESTS adds GoogleTest and GoogleMock, HEADERS adds more (e.g. a layer's own
# heavy header). Each target compiles its own: a header precompiled with one target's flags
# cannot serve another whose definitions or options differ.
function(km_use_pch target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "TESTS" "" "HEADERS")
  if(NOT KM_PCH)
    return()
  endif()
  set(headers ${km_pch_common})
  if(arg_TESTS)
    list(APPEND headers ${km_pch_test})
  endif()
  list(APPEND headers ${arg_HEADERS})
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Every library defined in a folder at or below DIR with a few C++ files of its own gets the
# common precompiled header, so a target added later (a new engine layer) takes it without a
# line of its own. A target of one or two files (an executable that is only main()) would spend
# more on the header than it saves. Call it once the folders below DIR have been added.
function(km_use_pch_below dir)
  _km_use_pch_walk(${CMAKE_SOURCE_DIR} ${dir})
endfunction()

function(_km_use_pch_walk folder prefix)
  string(FIND "${folder}/" "${prefix}/" at)
  if(at EQUAL 0)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.cpp$")
      list(LENGTH sources count)
      get_target_property(pch ${target} PRECOMPILE_HEADERS)
      if(count GREATER 2 AND NOT pch)
        km_use_pch(${target})
      endif()
    endforeach()
  endif()
  get_property(subdirs DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _km_use_pch_walk(${sub} ${prefix})
  endforeach()
endfunction()
