# The Android build of the game (Gradle's externalNativeBuild, through the NDK's CMake toolchain): the
# libraries come from tools/fetch-android-deps.sh, built for each ABI into android/deps/<abi>, and take
# the target names the desktop's pkg-config and find modules give, so engine/ links the same names.
set(ZIRVALO_ANDROID_DEPS "${CMAKE_SOURCE_DIR}/android/deps" CACHE PATH
  "Where tools/fetch-android-deps.sh put the native libraries")
set(prefix "${ZIRVALO_ANDROID_DEPS}/${ANDROID_ABI}")
if(NOT EXISTS "${prefix}/lib")
  message(FATAL_ERROR "No native libraries in ${prefix}: run tools/fetch-android-deps.sh once first")
endif()
# The NDK's toolchain searches only under its find roots.
list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
list(APPEND CMAKE_PREFIX_PATH "${prefix}")

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(ZLIB REQUIRED) # the NDK's own
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(CURL CONFIG REQUIRED) # static, with mbedTLS in its link interface
find_package(Threads REQUIRED)
find_library(ZIRVALO_GLESV2 GLESv2 REQUIRED)
find_library(ZIRVALO_EGL EGL REQUIRED)
find_library(ZIRVALO_ANDROID_LOG log REQUIRED)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2)
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE SDL2_mixer::SDL2_mixer-static)
add_library(PkgConfig::EGL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::EGL INTERFACE ${ZIRVALO_EGL})
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::GLESV2 INTERFACE ${ZIRVALO_GLESV2} ${ZIRVALO_ANDROID_LOG})
