# Builds a web interface with npm and embeds its built files into a library as
# a compressed asset table (see cmake/asset_packer). Used for the studio's ui/
# and reusable for other interfaces.
#
#   zv_add_web_ui(TARGET <library> UI_DIR <folder> FUNCTION <accessor name>)
#
# The library defines `const zv::AssetTable& <accessor>()`. npm runs only when a
# file of the interface changed; `npm ci` runs first when node_modules is missing.

if(NOT TARGET pack_assets)
  add_executable(pack_assets ${PROJECT_SOURCE_DIR}/cmake/asset_packer/pack_assets.cpp)
  target_link_libraries(pack_assets PRIVATE ZLIB::ZLIB)
  zv_target_warnings(pack_assets)
endif()

find_program(ZV_NPM npm)

function(zv_add_web_ui)
  cmake_parse_arguments(ARG "" "TARGET;UI_DIR;FUNCTION" "" ${ARGN})
  set(dist ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}-dist)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.built)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_assets.cpp)

  if(ZV_BUILD_UI)
    if(NOT ZV_NPM)
      message(FATAL_ERROR "npm is needed to build ${ARG_UI_DIR} (or configure with -DZV_BUILD_UI=OFF)")
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${ARG_UI_DIR}/src/* ${ARG_UI_DIR}/public/* ${ARG_UI_DIR}/index.html ${ARG_UI_DIR}/package.json
         ${ARG_UI_DIR}/package-lock.json ${ARG_UI_DIR}/vite.config.ts ${ARG_UI_DIR}/tsconfig*.json
         ${PROJECT_SOURCE_DIR}/config/*.json)
    list(FILTER sources EXCLUDE REGEX "\\.test\\.tsx?$")
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND sh -c "[ -d node_modules ] || ${ZV_NPM} ci --no-audit --no-fund"
      COMMAND ${ZV_NPM} run build --silent -- --outDir ${dist} --emptyOutDir --logLevel warn
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      WORKING_DIRECTORY ${ARG_UI_DIR}
      DEPENDS ${sources}
      COMMENT "Building the web interface in ${ARG_UI_DIR}"
      VERBATIM)
  else()
    # Without npm the interface must have been built into the dist folder before.
    add_custom_command(OUTPUT ${stamp} COMMAND ${CMAKE_COMMAND} -E touch ${stamp} VERBATIM)
  endif()

  add_custom_command(
    OUTPUT ${generated}
    COMMAND pack_assets ${generated} ${ARG_FUNCTION} ${dist}
    DEPENDS ${stamp} pack_assets
    COMMENT "Packing ${ARG_TARGET} into the program"
    VERBATIM)
  add_library(${ARG_TARGET} STATIC ${generated})
  target_link_libraries(${ARG_TARGET} PUBLIC zv_transport)
endfunction()
