# The WebAssembly build: the libraries the native build finds on the system, made from Debian's
# header-only packages and sources. /usr/include itself is never on the path (its libc would
# shadow the toolchain's), only a folder of links to the headers we use.
set(VITRINE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${VITRINE_WEB_INCLUDE})
foreach(link nlohmann tiny_gltf.h stb_image.h stb_image_write.h stb_rect_pack.h)
  if(link STREQUAL "nlohmann" OR link STREQUAL "tiny_gltf.h")
    set(target /usr/include/${link})
  else()
    set(target /usr/include/stb/${link})
  endif()
  file(CREATE_LINK ${target} ${VITRINE_WEB_INCLUDE}/${link} SYMBOLIC)
endforeach()

# The toolchain's libc has no stack traces and no list of loaded libraries; the allocation
# counter of the tests (its one user) goes without them: no driver code to tell apart here.
file(WRITE ${VITRINE_WEB_INCLUDE}/execinfo.h
     "#pragma once\n#include <stddef.h>\ninline int backtrace(void**, int) { return 0; }\n"
     "inline void backtrace_symbols_fd(void* const*, int, int) {}\n"
     "struct dl_phdr_info;\n"
     "extern \"C\" int dl_iterate_phdr(int (*)(struct dl_phdr_info*, size_t, void*), void*) { return 0; }\n")
include_directories(SYSTEM ${VITRINE_WEB_INCLUDE})

# libc++ 13 has only the experimental coroutine header, which warns as deprecated.
option(VITRINE_PAGE_DEBUG_PASS "The page draws the debug pass (its key shows the developers' overlays)" OFF)
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
# A clang-only guess at a missing comma; the native compiler has no such warning.
add_compile_options(-Wno-string-concatenation)
add_link_options(-fwasm-exceptions)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${VITRINE_WEB_INCLUDE})

# Debian ships the glTF and image implementations only inside host libraries.
add_library(vitrine_web_stb STATIC ${PROJECT_SOURCE_DIR}/app/model/web_libs.cpp)
target_include_directories(vitrine_web_stb SYSTEM PUBLIC ${VITRINE_WEB_INCLUDE})
target_compile_options(vitrine_web_stb PRIVATE -w)
# Images reach the glTF reader through the viewer's decoders: its fallback reader is dead weight.
target_compile_definitions(vitrine_web_stb PUBLIC TINYGLTF_NO_STB_IMAGE)
add_library(PkgConfig::STB ALIAS vitrine_web_stb)
add_library(TinyGLTF::TinyGLTF ALIAS vitrine_web_stb)

add_library(OpenGL::OpenGL INTERFACE IMPORTED)
target_link_options(OpenGL::OpenGL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# Dear ImGui's core and GL backend from Debian's source package (the same version as the headers).
set(VITRINE_IMGUI_SOURCE_DIR "" CACHE PATH "Dear ImGui sources (scripts/setup.sh fetches them)")
if(VITRINE_IMGUI_SOURCE_DIR AND EXISTS ${VITRINE_IMGUI_SOURCE_DIR}/imgui.cpp)
  set(d ${VITRINE_IMGUI_SOURCE_DIR})
  add_library(vitrine_web_imgui STATIC ${d}/imgui.cpp ${d}/imgui_draw.cpp ${d}/imgui_tables.cpp
                                       ${d}/imgui_widgets.cpp ${d}/backends/imgui_impl_opengl3.cpp)
  target_include_directories(vitrine_web_imgui SYSTEM PUBLIC ${d} ${d}/backends)
  target_compile_definitions(vitrine_web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
  target_compile_options(vitrine_web_imgui PRIVATE -w)
  add_library(PkgConfig::IMGUI ALIAS vitrine_web_imgui)
endif()

# GoogleTest from Debian's sources; the suites run under node with the host's file system.
if(VITRINE_BUILD_TESTS)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL) # makes GTest::gtest_main, GTest::gmock
endif()

# The decoders of compressed glTF geometry, from Debian's source packages: Draco's decoder half
# and meshoptimizer's codecs.
set(VITRINE_DRACO_SOURCE_DIR "" CACHE PATH "Draco sources (scripts/setup.sh fetches them)")
set(VITRINE_MESHOPT_SOURCE_DIR "" CACHE PATH "meshoptimizer sources (scripts/setup.sh fetches them)")
if(EXISTS ${VITRINE_DRACO_SOURCE_DIR}/src/draco/core/decoder_buffer.cc)
  set(d ${VITRINE_DRACO_SOURCE_DIR}/src/draco)
  file(GLOB_RECURSE draco_sources ${d}/attributes/*.cc ${d}/compression/*.cc ${d}/core/*.cc ${d}/mesh/*.cc
       ${d}/metadata/*.cc ${d}/point_cloud/*.cc)
  list(FILTER draco_sources EXCLUDE REGEX "(_test|encode|encoder|_test_utils|_benchmark)[^/]*\\.cc$")
  add_library(vitrine_web_draco STATIC ${draco_sources})
  set(features ${CMAKE_BINARY_DIR}/draco-features)
  file(WRITE ${features}/draco/draco_features.h
       "#pragma once\n#define DRACO_MESH_COMPRESSION_SUPPORTED\n#define DRACO_NORMAL_ENCODING_SUPPORTED\n"
       "#define DRACO_STANDARD_EDGEBREAKER_SUPPORTED\n#define DRACO_PREDICTIVE_EDGEBREAKER_SUPPORTED\n"
       "#define DRACO_POINT_CLOUD_COMPRESSION_SUPPORTED\n#define DRACO_BACKWARDS_COMPATIBILITY_SUPPORTED\n")
  target_include_directories(vitrine_web_draco SYSTEM PUBLIC ${VITRINE_DRACO_SOURCE_DIR}/src ${features})
  target_compile_options(vitrine_web_draco PRIVATE -w)
  add_library(draco::draco ALIAS vitrine_web_draco)
endif()
if(EXISTS ${VITRINE_MESHOPT_SOURCE_DIR}/src/vertexcodec.cpp)
  set(d ${VITRINE_MESHOPT_SOURCE_DIR}/src)
  add_library(vitrine_web_meshopt STATIC ${d}/vertexcodec.cpp ${d}/indexcodec.cpp ${d}/vertexfilter.cpp)
  target_include_directories(vitrine_web_meshopt SYSTEM PUBLIC ${d})
  target_compile_options(vitrine_web_meshopt PRIVATE -w)
  add_library(meshoptimizer::meshoptimizer ALIAS vitrine_web_meshopt)
endif()

include(${PROJECT_SOURCE_DIR}/cmake/image_libs.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/text_libs.cmake)
