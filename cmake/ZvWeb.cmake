# The browser build (Emscripten): the libraries come from the prefix that scripts/web-deps fills, so the
# same imported targets the desktop build gets from pkg-config are defined here by hand. What a browser
# has no use for (curl, turbojpeg, ENet, FFmpeg, fontconfig, OpenSSL) is left out; the platform code picks
# its browser variants instead.
set(ZV_WEB_PREFIX "${ZV_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built by scripts/web-deps")
if(NOT EXISTS "${ZV_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${ZV_WEB_PREFIX}: run scripts/web-deps first")
endif()

# zv_web_lib(NAME [LIBS a.a ...] [INCLUDES dir ...] [LINK flag ...]): one PkgConfig::NAME target.
function(zv_web_lib name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;LINK" ${ARGN})
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(l IN LISTS ARG_LIBS)
    list(APPEND libs "${ZV_WEB_PREFIX}/lib/${l}")
  endforeach()
  set(incs "${ZV_WEB_PREFIX}/include")
  foreach(i IN LISTS ARG_INCLUDES)
    list(APPEND incs "${ZV_WEB_PREFIX}/include/${i}")
  endforeach()
  set_target_properties(PkgConfig::${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${incs}"
                        INTERFACE_LINK_LIBRARIES "${libs};${ARG_LINK}")
endfunction()

zv_web_lib(SQLITE3 LIBS libsqlite3.a)
zv_web_lib(UTF8PROC LIBS libutf8proc.a)
zv_web_lib(SDL2 LIBS libSDL2.a INCLUDES SDL2)
zv_web_lib(GLES LINK "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
zv_web_lib(EGL)
zv_web_lib(OPENAL LINK "-lopenal")
zv_web_lib(FREETYPE LIBS libfreetype.a INCLUDES freetype2)
zv_web_lib(HARFBUZZ LIBS libharfbuzz.a INCLUDES harfbuzz)
zv_web_lib(FRIBIDI LIBS libfribidi.a INCLUDES fribidi)
zv_web_lib(TINYXML2 LIBS libtinyxml2.a)
zv_web_lib(TOMLPP)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ZV_WEB_PREFIX}/include")
set(GTest_DIR "${ZV_WEB_PREFIX}/lib/cmake/GTest" CACHE PATH "" FORCE)

# Exceptions stay on (the JSON reader throws); memory grows as the game needs it.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Targets the desktop code links but the browser build replaces: empty, so the same target lists work.
foreach(absent CURL TURBOJPEG ENET FFMPEG FONTCONFIG DBUS)
  add_library(PkgConfig::${absent} INTERFACE IMPORTED GLOBAL)
endforeach()
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Tests run under node; the emulator Emscripten's CMake wrapper passes has a flag node 20 refuses.
find_program(ZV_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ZV_NODE}")
add_link_options(-sFETCH=1 -lwebsocket.js)
