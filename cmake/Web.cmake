# The browser build (emscripten). The libraries the desktop finds on the system are not built
# for WebAssembly here: the header-only ones are taken from the system's include folder through
# links of their own folders (never the whole /usr/include, whose C headers are not emscripten's),
# GoogleTest is built from its Debian sources, and SQLite is not used (the browser has its store).

set(BUSLINE_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${BUSLINE_HOST_HEADERS})
foreach(dir nlohmann stb)
  find_path(BUSLINE_${dir}_PARENT ${dir} PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT BUSLINE_${dir}_PARENT)
    message(FATAL_ERROR "The web build needs the ${dir} headers (Debian: nlohmann-json3-dev, libstb-dev)")
  endif()
  if(NOT EXISTS ${BUSLINE_HOST_HEADERS}/${dir})
    file(CREATE_LINK ${BUSLINE_${dir}_PARENT}/${dir} ${BUSLINE_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${BUSLINE_HOST_HEADERS})

# emcc's JavaScript optimiser needs acorn: Debian installs it in /usr/share/nodejs, which a node
# from elsewhere (NodeSource's) does not search by itself.
if(IS_DIRECTORY /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)

if(BUSLINE_TESTS)
  find_path(BUSLINE_GTEST_SOURCE CMakeLists.txt PATHS /usr/src/googletest NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT BUSLINE_GTEST_SOURCE)
    message(FATAL_ERROR "The web build's tests need GoogleTest's sources (Debian: googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${BUSLINE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()

# A program run by node (the headless game, the scenario runner, the test programs): the files of
# the machine through node's own file system, compiled at start (node 20's fetch cannot load the
# module asynchronously), the exit code of main handed back to the shell, and the shell's
# environment. Run it as `node program.js ...` (ctest does, through the toolchain's emulator).
function(busline_node_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
    --pre-js ${PROJECT_SOURCE_DIR}/cmake/node-env.js)
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/node-env.js)
endfunction()

# The page's program: build/web/busline.js, busline.wasm and busline.data (the content folder
# as it is read at /content), with the page itself beside them.
function(busline_page_program target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME busline RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
  target_link_options(${target} PRIVATE -sENVIRONMENT=web --preload-file ${PROJECT_SOURCE_DIR}/content@/content
    -sEXPORTED_RUNTIME_METHODS=ccall -sINITIAL_MEMORY=67108864)
  # A file the asset files name by an absolute path (a system font) goes into the package at that
  # same path, so the page reads what the desktop reads.
  file(GLOB asset_files ${PROJECT_SOURCE_DIR}/content/assets/*.json ${PROJECT_SOURCE_DIR}/content/*.json)
  set(outside)
  foreach(asset_file ${asset_files})
    file(READ ${asset_file} text)
    string(REGEX MATCHALL "\"file\"[ \t]*:[ \t]*\"/[^\"]+\"" named "${text}")
    foreach(entry ${named})
      string(REGEX REPLACE ".*\"(/[^\"]+)\"$" "\\1" path "${entry}")
      if(EXISTS ${path})
        list(APPEND outside ${path})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES outside)
  foreach(path ${outside})
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${path}@${path}")
    list(APPEND content_files ${path})
  endforeach()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${asset_files})
  set_target_properties(${target} PROPERTIES LINK_DEPENDS "${content_files}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/app/web/index.html ${CMAKE_BINARY_DIR}/index.html
    VERBATIM)
endfunction()
