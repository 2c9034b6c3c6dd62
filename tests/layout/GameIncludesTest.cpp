// The game stays apart from the window, GL and sound libraries: no file under game/ includes an SDL,
// GL, EGL or OpenAL header, directly or through a header of ours, nor the engine's window, renderer or
// sound backend. The scanner is checked on a small tree first, so the test can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Headers of the libraries the game must not see, and the engine folders built on them.
const std::regex kForbidden(R"(^(SDL2?/|SDL[_.]|GL/|GLES\d?/|EGL/|KHR/|AL/|al\.h$|alc\.h$|)"
                            R"(engine/render/|engine/app/|engine/audio/al/))");
const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");

struct Scanner {
    std::vector<fs::path> roots;  // where quoted includes are looked up, after the file's own folder
    std::set<fs::path> seen;
    std::vector<std::string> faults;

    // Scans one file and every header of ours it reaches; chain names the way there.
    void Scan(const fs::path& file, const std::string& chain) {
        if (!seen.insert(fs::weakly_canonical(file)).second) return;
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            const std::string name = m[1];
            const std::string here = chain + " -> " + name;
            if (std::regex_search(name, kForbidden)) {
                faults.push_back(here);
                continue;
            }
            std::vector<fs::path> places{file.parent_path() / name};
            for (const fs::path& r : roots) places.push_back(r / name);
            for (const fs::path& p : places)
                if (fs::is_regular_file(p)) {
                    Scan(p, here);
                    break;
                }
        }
    }

    // Scans every source and header under a folder.
    void ScanTree(const fs::path& dir) {
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                Scan(e.path(), fs::relative(e.path(), dir).string());
        }
    }
};

const fs::path kSource = fs::path(ZV_CONTENT_DIR).parent_path();

TEST(GameIncludes, TheScannerFindsDirectAndIndirectIncludes) {
    const fs::path dir = fs::temp_directory_path() / "zv_layout_fixture";
    fs::remove_all(dir);
    fs::create_directories(dir / "game" / "hud");
    fs::create_directories(dir / "platform" / "engine" / "ui");
    std::ofstream(dir / "game" / "hud" / "Direct.cpp") << "#include <vector>\n#include <SDL2/SDL.h>\n";
    std::ofstream(dir / "game" / "hud" / "Gl.h") << "  #  include <GLES3/gl3.h>\n";
    std::ofstream(dir / "game" / "hud" / "Sound.cpp") << "#include \"AL/al.h\"\n";
    std::ofstream(dir / "game" / "hud" / "Renderer.cpp") << "#include \"engine/render/Renderer.h\"\n";
    std::ofstream(dir / "game" / "hud" / "Clean.cpp")
        << "#include \"engine/ui/Label.h\"\n#include <glm/glm.hpp>\n";
    std::ofstream(dir / "platform" / "engine" / "ui" / "Label.h") << "#include <string>\n";
    std::ofstream(dir / "game" / "hud" / "Through.cpp") << "#include \"engine/ui/Hidden.h\"\n";
    std::ofstream(dir / "platform" / "engine" / "ui" / "Hidden.h") << "#include <EGL/egl.h>\n";

    Scanner s{{dir / "game", dir / "platform"}, {}, {}};
    s.ScanTree(dir / "game");
    std::set<std::string> found(s.faults.begin(), s.faults.end());
    EXPECT_EQ(found, (std::set<std::string>{
                         "hud/Direct.cpp -> SDL2/SDL.h",
                         "hud/Gl.h -> GLES3/gl3.h",
                         "hud/Sound.cpp -> AL/al.h",
                         "hud/Renderer.cpp -> engine/render/Renderer.h",
                         "hud/Through.cpp -> engine/ui/Hidden.h -> EGL/egl.h",
                     }));
    fs::remove_all(dir);
}

TEST(GameIncludes, NoGameFileReachesSdlGlOrAl) {
    ASSERT_TRUE(fs::is_directory(kSource / "game")) << kSource;
    Scanner s{{kSource / "game", kSource / "platform"}, {}, {}};
    s.ScanTree(kSource / "game");
    EXPECT_GT(s.seen.size(), 100u);  // the whole game and the engine headers it uses were read
    for (const std::string& f : s.faults) ADD_FAILURE() << "game/" << f;
}

}  // namespace
