#pragma once
// The table of functions of the video encoder module (zorvane-recorder.so): FFmpeg and the libraries it
// pulls in are only mapped into the game once a run is recorded. The module is a plain C boundary so that
// the game and the module need not share a C++ library build; the game checks the version and the size
// of the table before it uses any of it.
#include <stdint.h>

/// Version of the table below; a module of another version is not used.
#define ZV_RECORDER_MODULE_VERSION 1
/// Name of the module's one entry point (a ZvRecorderModuleEntry).
#define ZV_RECORDER_MODULE_ENTRY "zv_recorder_module"
/// File name of the module.
#define ZV_RECORDER_MODULE_FILE "zorvane-recorder.so"

extern "C" {

/// One open video file being encoded (opaque to the game).
struct ZvRecorderEncoder;

/// What the module offers.
struct ZvRecorderModule {
    /// ZV_RECORDER_MODULE_VERSION of the module.
    int version;
    /// sizeof(ZvRecorderModule) of the module.
    int size;
    /// Name of the H.264 encoder it would use ("libx264", ...), "" when FFmpeg offers none.
    const char* (*encoderName)(void);
    /// Opens file (MP4) for frames of srcW×srcH scaled to dstW×dstH at fps; NULL when it cannot.
    ZvRecorderEncoder* (*open)(const char* file, int srcW, int srcH, int dstW, int dstH, int fps);
    /// Scales one srcW×srcH RGBA frame (bottom row first) into the encoder's picture, rgba is not read
    /// after it returns; when thumbnail is not NULL, also writes the frame at dstW×dstH RGBA (top row
    /// first) into it. Returns 0 on success.
    int (*scale)(ZvRecorderEncoder* encoder, const uint8_t* rgba, uint8_t* thumbnail);
    /// Encodes the picture last scaled as the next frame of the video; returns 0 on success.
    int (*encode)(ZvRecorderEncoder* encoder);
    /// Encodes what is left, finishes the file and frees the encoder; returns 0 when the file is whole.
    int (*close)(ZvRecorderEncoder* encoder);
};

/// The module's entry point.
typedef const ZvRecorderModule* (*ZvRecorderModuleEntry)(void);
}
