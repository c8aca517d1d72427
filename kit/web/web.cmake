# The browser build, included by the top CMakeLists.txt under Emscripten: the same sketch on
# the web platform layer and WebGL 1, as a page of three files (index.html, .js, .wasm).
#   page/        what `make web` serves
#   test-page/   the same with the browser tests' hooks (a seed, held frames, the draw list)

# The font generator runs at build time under node, reading and writing real files; plain
# node, without the thread flags of Emscripten's default emulator that today's node rejects.
find_program(KIT_NODE NAMES node nodejs REQUIRED)
target_link_options(psf_to_glyphs PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1 -sENVIRONMENT=node)
set_target_properties(psf_to_glyphs PROPERTIES CROSSCOMPILING_EMULATOR ${KIT_NODE})

add_library(sketch_app STATIC src/ofApp.cpp src/MyCircle.cpp)
target_include_directories(sketch_app PUBLIC src)
target_link_libraries(sketch_app PUBLIC kit_core)

add_library(kit_web STATIC kit/render_gl2.cpp kit/web_keys.cpp)
target_link_libraries(kit_web PUBLIC kit_core)

set(KIT_WEB_SHELL ${PROJECT_SOURCE_DIR}/kit/web/shell.html)
set(KIT_WEB_LINK_OPTIONS
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
    -sFILESYSTEM=0
    -sMALLOC=emmalloc
    -sALLOW_MEMORY_GROWTH=1
    # Emscripten 3.1.6's HTML minifier fails on optimised builds.
    -sMINIFY_HTML=0
    --shell-file ${KIT_WEB_SHELL})

function(kit_web_page target folder)
  add_executable(${target} src/main.cpp kit/platform_web.cpp)
  target_link_libraries(${target} PRIVATE sketch_app kit_web)
  target_link_options(${target} PRIVATE ${KIT_WEB_LINK_OPTIONS} ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${folder}
    LINK_DEPENDS ${KIT_WEB_SHELL})
endfunction()

kit_web_page(sketch page)
kit_web_page(sketch_test_page test-page -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
target_compile_definitions(sketch_test_page PRIVATE KIT_WEB_TEST_HOOKS)
