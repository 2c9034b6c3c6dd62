# Configure check answers for freetype under Debian's Emscripten, written by scripts/web-deps from a full
# configure run. Used only while the line below matches the source package and emcc.
# for: freetype-2.12.1+dfsg emcc 3.1.6
set(HAVE_FCNTL_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
