/*
 * Gives the browser build its device identity, its language, a way to open web addresses and JPEG
 * conversion. The constructor takes the identifier from a file in the data folder, or makes one
 * and writes it there, and takes the language from the settings before asking the page. The JPEG
 * functions stand apart from the device object and convert between a Picture's RGBA bytes and a
 * byte vector through the stb libraries.
 */
#include "WebDevice.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/random.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Settings.h"
#include "engine/util/Log.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

// The page's language ("ja-JP"), or "" when the browser tells none.
// clang-format off
EM_JS(char*, zv_navigator_language, (), {
    var lang = (typeof navigator != "undefined" && navigator.language) ? navigator.language : "";
    var size = lengthBytesUTF8(lang) + 1;
    var out = _malloc(size);
    stringToUTF8(lang, out, size);
    return out;
});
// clang-format on

// Opens a web address in a new tab, cut off from this page.
// clang-format off
EM_JS(int, zv_open_address, (const char* address), {
    var w = window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
    return w ? 1 : 0;
});
// clang-format on

namespace zv {

namespace {

// A new random identifier: 32 bytes from the browser's cryptographic source, as hex.
std::string NewId() {
    unsigned char bytes[32];
    // On failure the empty text is used as the identifier; it does not pass IsHexId, so the next
    // start tries again.
    if (getentropy(bytes, sizeof bytes) != 0) return "";
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xAF becomes "af". The 32 bytes thus give the 64 characters
        // IsHexId asks for.
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

bool IsHexId(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

WebDevice::WebDevice(const Settings& settings, const std::string& dataDir) {
    const std::string file = dataDir + "/device-id";
    {
        // The inner block closes the file before it may be opened again for writing below.
        std::ifstream in(file);
        std::getline(in, id_);
    }
    // A line cut short or with upper-case digits is replaced, which gives the device a new
    // identity.
    if (!IsHexId(id_)) {
        id_ = NewId();
        std::ofstream out(file, std::ios::trunc);
        out << id_ << '\n';
        if (!out) ZV_WARN("Device", "the device identifier cannot be kept; a new one comes next visit");
    }
    // A configured language is taken as it stands; the browser's goes through LanguageFromLocale.
    if (auto lang = settings.Find("device.language")) {
        language_ = *lang;
    } else {
        char* nav = zv_navigator_language();
        language_ = DesktopDevice::LanguageFromLocale(nav ? nav : "");
        // The script allocated this text with _malloc, so it has to be released here.
        std::free(nav);
    }
}

bool WebDevice::OpenAddress(const std::string& address) {
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!web || address.find_first_of("\r\n") != std::string::npos) {
        ZV_WARN("Device", "refused to open an address that is not a web address");
        return false;
    }
    return zv_open_address(address.c_str()) != 0;
}

namespace {
// The encoder delivers its output in pieces, in order; context is the vector that EncodeJpeg
// passed along.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}
}  // namespace

std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality) {
    std::vector<uint8_t> out;
    // The encoder gets no buffer length and reads width * height * 4 bytes, so the size must match
    // exactly: 640 by 480 needs 1228800. An empty result means failure.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
        return out;
    quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    if (!stbi_write_jpg_to_func(AppendBytes, &out, picture.width, picture.height, 4, picture.rgba.data(),
                                quality)) {
        ZV_WARN("Device", "JPEG encoding failed");
        // Pieces may have been appended before the failure, and a partial file must not look like
        // a result.
        out.clear();
    }
    return out;
}

bool DecodeJpeg(const std::vector<uint8_t>& bytes, Picture& out) {
    // Reset first, so a failed decode leaves an empty picture and not the previous one.
    out = Picture{};
    if (bytes.empty() || bytes.size() > 64u * 1024 * 1024) return false;
    int w = 0, h = 0, n = 0;
    // Reads the size from the header before any pixels are allocated. The product is taken in 64
    // bits because it could overflow an int; at the limit the RGBA data takes 1 GiB.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) || w <= 0 ||
        h <= 0 || static_cast<long long>(w) * h > 16384LL * 16384LL) {
        ZV_WARN("Device", "not a readable JPEG picture");
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count.
    unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) {
        ZV_WARN("Device", "not a readable JPEG picture");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // The decoder allocated px, so it is released by the decoder's own function once the bytes are
    // copied.
    stbi_image_free(px);
    return true;
}

}  // namespace zv
#endif  // __EMSCRIPTEN__
