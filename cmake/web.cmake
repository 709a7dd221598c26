# The browser build (Debian's emscripten): the libraries come from scripts/build-web-deps.sh's prefix,
# the header-only ones from their Debian packages. Included by the top CMakeLists.txt under emscripten.
set(KS_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT EXISTS "${KS_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "${KS_WEB_DEPS} has no libraries: run scripts/build-web-deps.sh ${KS_WEB_DEPS}")
endif()

set(KS_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(KS_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(KS_WINDOW ON CACHE BOOL "" FORCE)

# The libraries that register component types are linked whole, as on the desktop; CMake 3.25 does
# not know how for emscripten, whose linker takes the same flags as GNU ld.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The engine catches a component's exception and goes on, so exceptions stay on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(ks_web_library name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${KS_WEB_DEPS}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${KS_WEB_DEPS}/include")
endfunction()
ks_web_library(SQLite::SQLite3 libsqlite3.a)
# SDL's headers are included as <SDL.h>, as from Debian's SDL2 folder. emscripten puts its own old SDL
# headers on the system path, so these go ahead of it as plain include folders.
ks_web_library(SDL2::SDL2 libSDL2.a)
ks_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
set_target_properties(SDL2::SDL2 SDL2_mixer::SDL2_mixer PROPERTIES IMPORTED_NO_SYSTEM TRUE
  INTERFACE_INCLUDE_DIRECTORIES "${KS_WEB_DEPS}/include/SDL2")
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE SDL2::SDL2)
foreach(lib BulletDynamics BulletCollision LinearMath)
  ks_web_library(${lib} lib${lib}.a)
endforeach()
set(BULLET_INCLUDE_DIRS "${KS_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARIES BulletDynamics BulletCollision LinearMath)

# The system's header-only libraries, each through a folder of its own: /usr/include as a whole would
# put the host's C library in front of emscripten's.
set(host "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${host}/json" "${host}/cli11")
file(CREATE_LINK /usr/include/nlohmann "${host}/json/nlohmann" SYMBOLIC)
file(CREATE_LINK /usr/include/CLI "${host}/cli11/CLI" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${host}/json")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${host}/cli11")
add_library(Threads::Threads INTERFACE IMPORTED) # no threads: the page is served without the headers they need
add_library(PkgConfig::GLES INTERFACE IMPORTED)  # emscripten's own GLES 3 headers, WebGL 2 underneath

# The program: kerbside.js, kerbside.wasm and kerbside.data, which holds the assets at /assets and the
# input scripts a test may name at /scripts; then the site around it (site/, from web/).
# The recorded drives the desktop tests replay (tests/data/drives), so the browser drives the same runs.
set(KS_WEB_SCRIPTS "${CMAKE_SOURCE_DIR}/tests/data/drives" CACHE PATH "Input scripts the page can be given")
function(ks_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    # SDL's browser audio calls these from its inline JavaScript, where the linker cannot see them. Named
    # in a file: their names start with a dollar sign, which no build tool passes through unchanged.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json"
    "-sEXPORTED_FUNCTIONS=_main,_ks_web_state,_ks_web_start_sound,_ks_web_bench_begin,_ks_web_bench_report,_ks_web_target,_ks_web_back,_ks_web_set_insets,_ks_web_saves_refused,_ks_web_rect"
    "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,cwrap,UTF8ToString,addRunDependency,removeRunDependency"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${KS_WEB_SCRIPTS}@/scripts")
  # Packed at link time, so a changed asset links again.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*" "${KS_WEB_SCRIPTS}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed} "${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json")
  target_link_options(${target} PRIVATE "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/kerbside-library.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/kerbside-library.js")
  # The site a host serves, in site/: content-hashed names, brotli and gzip copies, the manifest and
  # the service worker (scripts/web_site.mjs).
  find_program(KS_NODE node REQUIRED)
  file(GLOB page CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*" "${CMAKE_SOURCE_DIR}/web/icons/*")
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/site/index.html"
    COMMAND "${KS_NODE}" "${CMAKE_SOURCE_DIR}/scripts/web_site.mjs" "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}/web"
      "${CMAKE_BINARY_DIR}/site"
    DEPENDS ${target} ${page} "${CMAKE_SOURCE_DIR}/scripts/web_site.mjs"
    COMMENT "The site: hashed names, compressed copies, manifest and service worker" VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS "${CMAKE_BINARY_DIR}/site/index.html")
endfunction()
