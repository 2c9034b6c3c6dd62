# Configure check answers for harfbuzz under Debian's Emscripten, written by scripts/web-deps from a full
# configure run. Used only while the line below matches the source package and emcc.
# for: harfbuzz-6.0.0+dfsg emcc 3.1.6
set(CMAKE_HAVE_LIBC_PTHREAD "1" CACHE INTERNAL "")
set(COMPILER_SUPPORTS_CXX11 "1" CACHE INTERNAL "")
set(CXX_SUPPORTS_FLAG_BSYMB_FUNCS "1" CACHE INTERNAL "")
set(HAVE_ATEXIT "1" CACHE INTERNAL "")
set(HAVE_FT_DONE_MM_VAR "1" CACHE INTERNAL "")
set(HAVE_FT_GET_VAR_BLEND_COORDINATES "1" CACHE INTERNAL "")
set(HAVE_FT_SET_VAR_BLEND_COORDINATES "1" CACHE INTERNAL "")
set(HAVE_GETPAGESIZE "1" CACHE INTERNAL "")
set(HAVE_ISATTY "1" CACHE INTERNAL "")
set(HAVE_MMAP "1" CACHE INTERNAL "")
set(HAVE_MPROTECT "1" CACHE INTERNAL "")
set(HAVE_STDBOOL_H "1" CACHE INTERNAL "")
set(HAVE_SYSCONF "1" CACHE INTERNAL "")
set(HAVE_SYS_MMAN_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
