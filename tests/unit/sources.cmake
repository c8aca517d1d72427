# The unit tier's sources, one list for every family of builds, by folder; a file added to a
# folder is built wherever that folder's tests can run:
#   tests/unit/*.cpp      the sketch and core, rasterizer included: every family
#   tests/unit/desktop/   the desktop's parts that need no window (GLFW's header, POSIX signals)
#   tests/unit/x11/       the same, of a desktop with X11
#   tests/unit/linux/     what only Linux has (affinity, cgroups, /proc)
#   tests/windows/*_test.cpp  the Windows platform's pure parts
# Included by the unit tier's and the Windows tier's CMakeLists.
include_guard(GLOBAL)

set(SKETCH_UNIT_DIR ${CMAKE_CURRENT_LIST_DIR})

#   sketch_unit_sources(VAR)   this build's unit sources, into VAR
function(sketch_unit_sources var)
  set(globs ${SKETCH_UNIT_DIR}/*.cpp)
  if(SKETCH_FAMILY STREQUAL "desktop")
    list(APPEND globs ${SKETCH_UNIT_DIR}/desktop/*.cpp)
    if(KIT_X11)
      list(APPEND globs ${SKETCH_UNIT_DIR}/x11/*.cpp)
    endif()
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
      list(APPEND globs ${SKETCH_UNIT_DIR}/linux/*.cpp)
    endif()
  elseif(SKETCH_FAMILY STREQUAL "windows")
    list(APPEND globs ${PROJECT_SOURCE_DIR}/tests/windows/*_test.cpp)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  # The lanes' nearest-edge test reads the band code itself, which is built without fused
  # multiply-adds.
  set_property(SOURCE ${SKETCH_UNIT_DIR}/raster_edges_test.cpp APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)
  set(${var} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/raster_isa_setting.cpp PARENT_SCOPE)
endfunction()

#   sketch_lane_sources(VAR)   the rasterizer's tests, raster*_test.cpp, which run again on
#                              each instruction-set lane
function(sketch_lane_sources var)
  file(GLOB sources CONFIGURE_DEPENDS ${SKETCH_UNIT_DIR}/raster*_test.cpp)
  set(${var} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/raster_isa_setting.cpp PARENT_SCOPE)
endfunction()
