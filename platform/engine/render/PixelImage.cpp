/*
 * Moves RGBA images between the GL framebuffer, memory and PNG files. ReadFramebuffer yields a
 * top-down image that SavePng can write as it is, and LoadPng returns the same layout, so saved
 * and fresh pictures can be compared byte by byte. Reading needs a current GL context; the two PNG
 * functions do not. The stb implementations are compiled here, so the two implementation macros
 * must not be defined in a second source file of the same program.
 */
#include "engine/render/PixelImage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GLES3/gl3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/util/Log.h"

namespace zv {

PixelImage ReadFramebuffer(int width, int height) {
    PixelImage img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * height * 4);
    // This is context state and stays at 1 after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL rows run bottom-up; flip to top-down and make the picture opaque.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Rows swap in pairs from the outside in: with height 5, rows 0 and 4, then 1 and 3, while the
    // middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &img.rgba[y * row];
        uint8_t* b = &img.rgba[(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool SavePng(const PixelImage& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) {
        ZV_ERROR("render", "cannot write the screenshot %s: the picture is empty", path.c_str());
        return false;
    }
    int size = 0;
    // The second argument is the row stride in bytes. The encoder returns a malloc'ed buffer,
    // which must be freed on each way out.
    unsigned char* png =
        stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &size);
    if (!png || size <= 0) {
        std::free(png);
        ZV_ERROR("render", "cannot write the screenshot %s: the picture could not be encoded", path.c_str());
        return false;
    }
    // Every step is checked, the close too: a full disk often reports only when the data is flushed.
    errno = 0;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool opened = out != nullptr;
    bool ok = opened;
    ok = ok && std::fwrite(png, 1, static_cast<size_t>(size), out) == static_cast<size_t>(size);
    ok = ok && std::fflush(out) == 0;
    // The file is closed even after a failed write, so the handle does not leak, and a failing
    // close turns success into failure.
    if (opened && std::fclose(out) != 0) ok = false;
    // Saved at once, because freeing and logging may change errno.
    const int err = errno;
    std::free(png);
    if (!ok) {
        ZV_ERROR("render", "cannot write the screenshot %s: %s", path.c_str(),
                 err ? std::strerror(err) : "write failed");
        // A partly written picture is not left behind (only a regular file: never a device or a link).
        struct stat st {};
        // Testing opened keeps an existing file that could not be opened from being deleted.
        if (opened && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
        return false;
    }
    ZV_LOG("render", "screenshot saved: %s (%dx%d)", path.c_str(), image.width, image.height);
    return true;
}

std::optional<PixelImage> LoadPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The 4 asks for four channels whatever the file holds; n receives the file's own count and is
    // not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        ZV_WARN("render", "cannot read the image %s: %s", path.c_str(), stbi_failure_reason());
        return std::nullopt;
    }
    PixelImage img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

}  // namespace zv
