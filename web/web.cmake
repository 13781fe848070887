# The game for a web browser: zirvalo.js and zirvalo.wasm (the engine's frame loop runs from the
# browser's animation frames), zirvalo.data (the asset pack, loaded before main), and the page, all in
# the build directory, to be served as they are.
add_executable(zirvalo ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(zirvalo PRIVATE zirvalo_game)
target_compile_definitions(zirvalo PRIVATE ZIRVALO_VERSION="${PROJECT_VERSION}")
add_dependencies(zirvalo zirvalo_assets)
set_target_properties(zirvalo PROPERTIES SUFFIX ".js")
# An SDL built from source asks for these two of emscripten's library functions without including them.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web-library-funcs.json "[\"$autoResumeAudioContext\",\"$dynCall\"]")
set(ZIRVALO_WEB_LINK_OPTIONS
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFETCH=1
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,callMain,ccall
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sINVOKE_RUN=0
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/web-library-funcs.json
  -lidbfs.js
  --js-library ${CMAKE_SOURCE_DIR}/web/zirvalo-library.js
  --preload-file ${CMAKE_BINARY_DIR}/assets@/assets)
target_link_options(zirvalo PRIVATE ${ZIRVALO_WEB_LINK_OPTIONS})
set_property(TARGET zirvalo APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/zirvalo-library.js
                                                        ${CMAKE_BINARY_DIR}/asset-generator/assets.stamp)

add_custom_target(zirvalo_web ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html
          ${CMAKE_BINARY_DIR}/index.html
  DEPENDS zirvalo ${CMAKE_SOURCE_DIR}/web/index.html
  COMMENT "The page beside the game"
  VERBATIM)
