# The web build of the game (emscripten, through tools/build-web.sh): the libraries come from the
# sysroot that script builds from Debian's source packages, and take the target names the desktop's
# pkg-config and find modules give, so engine/ links the same names. GL ES 2 is WebGL 1 and HTTP goes
# through the browser (emscripten_fetch): there is no EGL and no curl.
set(ZIRVALO_WEB_SYSROOT "" CACHE PATH "Where tools/build-web.sh installed the libraries built for wasm")
if(NOT EXISTS "${ZIRVALO_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "No libraries in ZIRVALO_WEB_SYSROOT (${ZIRVALO_WEB_SYSROOT}): build with tools/build-web.sh")
endif()
# Emscripten's toolchain searches only under its find roots.
list(APPEND CMAKE_FIND_ROOT_PATH "${ZIRVALO_WEB_SYSROOT}")
list(APPEND CMAKE_PREFIX_PATH "${ZIRVALO_WEB_SYSROOT}")

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)

function(zirvalo_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()
zirvalo_web_library(PkgConfig::SDL2 "${ZIRVALO_WEB_SYSROOT}/lib/libSDL2.a")
target_include_directories(PkgConfig::SDL2 INTERFACE "${ZIRVALO_WEB_SYSROOT}/include"
                                                     "${ZIRVALO_WEB_SYSROOT}/include/SDL2")
zirvalo_web_library(PkgConfig::SDL2_MIXER "${ZIRVALO_WEB_SYSROOT}/lib/libSDL2_mixer.a" PkgConfig::SDL2)
zirvalo_web_library(PkgConfig::GLESV2)
zirvalo_web_library(PkgConfig::EGL)
zirvalo_web_library(CURL::libcurl)
zirvalo_web_library(Threads::Threads)
# libtiff's own link interface names its codecs' libraries by their plain names.
target_link_libraries(TIFF::TIFF INTERFACE ZLIB::ZLIB JPEG::JPEG)
# RapidJSON is headers only: Debian's, through a folder that holds nothing else of the host's headers.
find_path(ZIRVALO_RAPIDJSON_DIR rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-include)
file(CREATE_LINK ${ZIRVALO_RAPIDJSON_DIR}/rapidjson ${CMAKE_BINARY_DIR}/web-include/rapidjson SYMBOLIC)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/web-include)
# -O2: -O3 makes a larger wasm for little measured speed.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
