# FreeType and HarfBuzz built from Debian's source packages (the versions of the native packages),
# for the web build: the page rasterises and shapes its texts as the native viewer does. Makes
# the targets the native build finds.
set(VITRINE_TEXT_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/_deps" CACHE PATH
    "Folder of the freetype and harfbuzz sources (scripts/web-deps.sh fetches them)")
set(d ${VITRINE_TEXT_SOURCE_DIR}/freetype)
if(NOT EXISTS ${d}/src/base/ftbase.c OR NOT EXISTS ${VITRINE_TEXT_SOURCE_DIR}/harfbuzz/src/harfbuzz.cc)
  message(FATAL_ERROR "FreeType or HarfBuzz sources not found in ${VITRINE_TEXT_SOURCE_DIR}: run scripts/web-deps.sh")
endif()
enable_language(C)
# Only the modules the UI's TrueType fonts need: the driver, light hinting's auto-hinter and the
# anti-aliasing rasteriser; the page has a size budget.
set(modules ${CMAKE_BINARY_DIR}/freetype-config/ftmodule.h)
file(WRITE ${modules}
     "FT_USE_MODULE( FT_Module_Class, autofit_module_class )\n"
     "FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )\n"
     "FT_USE_MODULE( FT_Module_Class, psnames_module_class )\n"
     "FT_USE_MODULE( FT_Module_Class, sfnt_module_class )\n"
     "FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )\n")
add_library(vitrine_src_freetype STATIC
  ${d}/src/base/ftsystem.c ${d}/src/base/ftinit.c ${d}/src/base/ftdebug.c ${d}/src/base/ftbase.c
  ${d}/src/base/ftbbox.c ${d}/src/base/ftbitmap.c ${d}/src/base/ftglyph.c ${d}/src/base/ftmm.c
  ${d}/src/autofit/autofit.c ${d}/src/truetype/truetype.c ${d}/src/psnames/psnames.c ${d}/src/sfnt/sfnt.c ${d}/src/smooth/smooth.c
  ${d}/src/gzip/ftgzip.c)
target_include_directories(vitrine_src_freetype SYSTEM PUBLIC ${d}/include)
# WOFF fonts inflate through the zlib the image decoders use, not a second copy of it.
target_compile_definitions(vitrine_src_freetype PRIVATE FT2_BUILD_LIBRARY FT_CONFIG_OPTION_SYSTEM_ZLIB
                                                        "FT_CONFIG_MODULES_H=\"${modules}\"")
target_link_libraries(vitrine_src_freetype PRIVATE ZLIB::ZLIB)
target_compile_options(vitrine_src_freetype PRIVATE -w -Os)
add_library(Freetype::Freetype ALIAS vitrine_src_freetype)

set(d ${VITRINE_TEXT_SOURCE_DIR}/harfbuzz/src)
add_library(vitrine_src_harfbuzz STATIC ${CMAKE_CURRENT_LIST_DIR}/harfbuzz_unnamed.cc)
target_include_directories(vitrine_src_harfbuzz SYSTEM PUBLIC ${d})
# Without what shaping static TrueType fonts never reaches (colour, maths, CFF and variable fonts,
# debugging output), for the size budget; shaping itself is the native library's.
target_compile_definitions(
  vitrine_src_harfbuzz PRIVATE HB_NO_BITMAP HB_NO_CFF HB_NO_COLOR HB_NO_DRAW HB_NO_MATH HB_NO_META HB_NO_NAME
                               HB_NO_STYLE HB_NO_BUFFER_SERIALIZE HB_NO_BUFFER_VERIFY HB_NO_BUFFER_MESSAGE
                               HB_NO_OT_FONT_GLYPH_NAMES HB_NO_MMAP HB_NO_GETENV HB_NO_SETLOCALE HB_NO_OPEN
                               HB_NO_ERRNO HB_NO_VAR)
target_compile_options(vitrine_src_harfbuzz PRIVATE -w -Os -fno-exceptions -fno-rtti)
add_library(harfbuzz::harfbuzz ALIAS vitrine_src_harfbuzz)
