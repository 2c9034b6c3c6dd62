/*
 * Builds a 44-byte WAV header and writes it with the clip's samples after it, low byte first
 * whatever the machine's own byte order.
 */
#include "engine/audio/WavFile.h"

#include <cstdio>
#include <cstring>

#include "engine/util/Log.h"

namespace zv {

namespace {
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
}  // namespace

bool WriteWav(const std::string& path, const AudioClip& clip) {
    const std::vector<int16_t>& pcm = clip.Samples();
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    // This size leaves out the 8 bytes up to its own end, so 36 of the 44 header bytes count: 100
    // samples give 200 data bytes and 236 here.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 1);  // mono
    Put32(h + 24, AudioClip::kSampleRate);
    Put32(h + 28, AudioClip::kSampleRate * 2);
    Put16(h + 32, 2);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        ZV_ERROR("audio", "cannot write %s", path.c_str());
        return false;
    }
    unsigned char le[2];
    bool ok = std::fwrite(h, 1, sizeof h, f) == sizeof h;
    for (size_t i = 0; ok && i < pcm.size(); ++i) {
        Put16(le, static_cast<uint16_t>(pcm[i]));
        ok = std::fwrite(le, 1, 2, f) == 2;
    }
    // Closing comes first in the condition, so the file is closed after a failed write too, and an
    // error found while flushing also gives false.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) ZV_ERROR("audio", "cannot write %s", path.c_str());
    return ok;
}

}  // namespace zv
