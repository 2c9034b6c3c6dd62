// Draws the game's desktop icon from its shape file into one PNG per size:
//   zorvane-icon ICON.json OUTDIR SIZE...   writes OUTDIR/<size>x<size>/zorvane.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/IconLibrary.h"
#include "engine/render/IconRaster.h"
#include "engine/render/PixelImage.h"

// Exit code 2 means a bad argument, 1 an icon that could not be read or a PNG that could not be
// saved. Sizes are checked as they are reached, so PNGs for those ahead of a bad one are already
// written.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zorvane-icon ICON.json OUTDIR SIZE...\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    auto icon = zv::IconLibrary::Parse(text.str(), "zorvane", argv[1]);
    // A file that failed to open leaves the text empty, and the stream test catches it here after
    // the parse.
    if (!in || !icon) {
        std::fprintf(stderr, "zorvane-icon: cannot read the icon %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        // atoi gives 0 for text that is not a number, which the lower limit refuses.
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "zorvane-icon: bad size %s\n", argv[i]);
            return 2;
        }
        const std::filesystem::path dir =
            std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size));
        std::filesystem::create_directories(dir);
        if (!zv::SavePng(zv::RasterizeIcon(*icon, size, size <= 32 ? 8 : 4), (dir / "zorvane.png").string()))
            return 1;
    }
    return 0;
}
