# The image decoders built from Debian's source packages (the versions of the native packages):
# zlib, libpng, libjpeg-turbo's decoder (without SIMD: the web toolchain has none of its assembly)
# and libwebp. The web build has no other; sanitizer and fuzz builds use them so that what the
# decoders do with a file's bytes is instrumented too. Makes the targets the native build finds.
set(VITRINE_IMAGE_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/_deps" CACHE PATH
    "Folder of the zlib, libpng1.6, libjpeg-turbo and libwebp sources (scripts/setup.sh fetches them)")
if(EXISTS ${VITRINE_IMAGE_SOURCE_DIR}/libwebp/src/dec/webp_dec.c)
  enable_language(C)
  set(d ${VITRINE_IMAGE_SOURCE_DIR}/zlib)
  add_library(vitrine_src_zlib STATIC ${d}/adler32.c ${d}/compress.c ${d}/crc32.c ${d}/deflate.c ${d}/inffast.c
                                      ${d}/inflate.c ${d}/inftrees.c ${d}/trees.c ${d}/uncompr.c ${d}/zutil.c)
  target_include_directories(vitrine_src_zlib SYSTEM PUBLIC ${d})
  target_compile_options(vitrine_src_zlib PRIVATE -w)
  add_library(ZLIB::ZLIB ALIAS vitrine_src_zlib)

  set(d ${VITRINE_IMAGE_SOURCE_DIR}/libpng1.6)
  set(generated ${CMAKE_BINARY_DIR}/png-config)
  configure_file(${d}/scripts/pnglibconf.h.prebuilt ${generated}/pnglibconf.h COPYONLY)
  add_library(vitrine_src_png STATIC ${d}/png.c ${d}/pngerror.c ${d}/pngget.c ${d}/pngmem.c ${d}/pngpread.c
                                     ${d}/pngread.c ${d}/pngrio.c ${d}/pngrtran.c ${d}/pngrutil.c ${d}/pngset.c
                                     ${d}/pngtrans.c ${d}/pngwio.c ${d}/pngwrite.c ${d}/pngwtran.c ${d}/pngwutil.c)
  target_include_directories(vitrine_src_png SYSTEM PUBLIC ${d} ${generated})
  target_compile_definitions(vitrine_src_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0 PNG_MIPS_MSA_OPT=0
                                                     PNG_POWERPC_VSX_OPT=0)
  target_compile_options(vitrine_src_png PRIVATE -w)
  target_link_libraries(vitrine_src_png PUBLIC vitrine_src_zlib)
  add_library(PNG::PNG ALIAS vitrine_src_png)

  set(d ${VITRINE_IMAGE_SOURCE_DIR}/libjpeg-turbo)
  set(generated ${CMAKE_BINARY_DIR}/jpeg-config)
  file(STRINGS ${d}/CMakeLists.txt version REGEX "^set\\(VERSION [0-9.]+\\)")
  string(REGEX REPLACE "^set\\(VERSION ([0-9.]+)\\)" "\\1" VERSION "${version}")
  string(REPLACE "." ";" parts ${VERSION})
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 patch)
  math(EXPR LIBJPEG_TURBO_VERSION_NUMBER "${major} * 1000000 + ${minor} * 1000 + ${patch}")
  set(JPEG_LIB_VERSION 62)
  set(BITS_IN_JSAMPLE 8)
  set(D_ARITH_CODING_SUPPORTED 1)
  set(MEM_SRCDST_SUPPORTED 1)
  set(BUILD web)
  set(INLINE "__inline__ __attribute__((always_inline))")
  set(THREAD_LOCAL "")
  set(SIZE_T ${CMAKE_SIZEOF_VOID_P})
  set(HAVE_BUILTIN_CTZL 1)
  set(COPYRIGHT_YEAR 2023)
  configure_file(${d}/jconfig.h.in ${generated}/jconfig.h)
  configure_file(${d}/jconfigint.h.in ${generated}/jconfigint.h)
  configure_file(${d}/jversion.h.in ${generated}/jversion.h)
  # The jd*ext and *565 files are included by others, not compiled alone.
  file(GLOB jpeg_sources ${d}/jd*.c ${d}/jidct*.c)
  list(FILTER jpeg_sources EXCLUDE REGEX "jdatadst|jdcol565|jdcolext|jdmrg565|jdmrgext")
  add_library(vitrine_src_jpeg STATIC ${jpeg_sources} ${d}/jaricom.c ${d}/jcomapi.c ${d}/jerror.c ${d}/jutils.c
                                      ${d}/jmemmgr.c ${d}/jmemnobs.c ${d}/jquant1.c ${d}/jquant2.c ${d}/jsimd_none.c)
  target_include_directories(vitrine_src_jpeg SYSTEM PUBLIC ${d} ${generated})
  target_compile_options(vitrine_src_jpeg PRIVATE -w)
  add_library(JPEG::JPEG ALIAS vitrine_src_jpeg)

  set(d ${VITRINE_IMAGE_SOURCE_DIR}/libwebp/src)
  # The encoder too: the tests make their WebP images with it.
  file(GLOB webp_sources ${d}/dec/*.c ${d}/enc/*.c ${d}/dsp/*.c ${d}/utils/*.c ${d}/../sharpyuv/*.c)
  add_library(vitrine_src_webp STATIC ${webp_sources})
  target_include_directories(vitrine_src_webp SYSTEM PUBLIC ${d} ${VITRINE_IMAGE_SOURCE_DIR}/libwebp)
  target_compile_options(vitrine_src_webp PRIVATE -w)
  add_library(PkgConfig::WEBP ALIAS vitrine_src_webp)
endif()
