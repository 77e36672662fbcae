# The interface embedded in the desktop binary: the ui/ build (npm) writes
# ui/dist, and streamsift_embed_assets Brotli-compresses each of its files into
# a generated C++ source. STREAMSIFT_UI_DIST names an already built dist
# folder to embed instead, for builds without Node.js.
set(STREAMSIFT_UI_DIST "" CACHE PATH "Embed this built interface folder instead of building ui/")

function(streamsift_embed_ui output_var)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.cpp)
  if(STREAMSIFT_UI_DIST)
    set(dist ${STREAMSIFT_UI_DIST})
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${dist}/*)
  else()
    set(ui ${CMAKE_SOURCE_DIR}/ui)
    set(dist ${ui}/dist)
    find_program(STREAMSIFT_NPM npm REQUIRED)
    file(GLOB_RECURSE ui_sources CONFIGURE_DEPENDS ${ui}/src/* ${ui}/public/*)
    file(GLOB ui_config CONFIGURE_DEPENDS ${ui}/*.json ${ui}/*.ts ${ui}/*.html)
    set(inputs ${CMAKE_CURRENT_BINARY_DIR}/ui_build.stamp)
    add_custom_command(OUTPUT ${inputs}
      COMMAND ${STREAMSIFT_NPM} --prefix ${ui} run build
      COMMAND ${CMAKE_COMMAND} -E touch ${inputs}
      DEPENDS ${ui_sources} ${ui_config}
      COMMENT "Building the interface (npm run build)"
      USES_TERMINAL VERBATIM)
  endif()
  add_custom_command(OUTPUT ${generated}
    COMMAND streamsift_embed_assets ${dist} ${generated}
    DEPENDS streamsift_embed_assets ${inputs}
    COMMENT "Embedding the interface from ${dist}"
    VERBATIM)
  set(${output_var} ${generated} PARENT_SCOPE)
endfunction()
