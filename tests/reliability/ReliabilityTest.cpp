// The game on a hostile machine, run as the real binary: killed at random moments while it writes its
// profile, two copies on one profile, a full disk and a read-only mount (in a private mount namespace
// where the machine allows one), and content files broken in many ways. Rounds are few by default so the
// suite stays quick; ZV_KILL_ROUNDS and ZV_MUTATION_ROUNDS ask for more (thousands for a soak), and
// ZV_GAME_BINARY points the suite at another build (an ASan one, say).
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "StoreCheck.h"

namespace fs = std::filesystem;
using namespace reliability;
using nlohmann::json;

namespace {

// A fresh temporary folder per test, removed afterwards.
struct Reliability : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/zv-reliability-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_TRUE(fs::exists(GameBinary())) << "no game binary at " << GameBinary();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Store() const { return (dir / "zorvane" / "prefs.db").string(); }
    // Fills the file system under dir until it is full; returns the filler's path.
    fs::path FillDisk() const {
        const fs::path filler = dir / "filler";
        int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::vector<char> block(4096, 'x');
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) close(fd);
        return filler;
    }
};

// The pilot keeps its coins here, so a saved total that goes down can only be a lost write.
std::vector<std::string> Play(int gameSeconds, int seed) {
    return {"--headless", "--autoplay",        "--pilot-no-spend", "--seconds", std::to_string(gameSeconds),
            "--seed",     std::to_string(seed)};
}

// Markers of a crash or a sanitizer report in the game's output.
std::string Alarm(const std::string& output) {
    for (const char* m : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "terminate called",
                          "Segmentation fault", "Assertion", "stack-overflow"})
        if (output.find(m) != std::string::npos) return m;
    return "";
}

std::string Tail(const std::string& s, size_t n = 3000) {
    return s.size() > n ? "..." + s.substr(s.size() - n) : s;
}

}  // namespace

// kill -9 at random moments of a playing game (start-up writes many keys, each run's end writes the
// coins): every time the store must pass the integrity check, nothing may be moved aside, and the saved
// coins never go down.
TEST_F(Reliability, KilledAtRandomMomentsTheProfileStaysWhole) {
    const int rounds = EnvInt("ZV_KILL_ROUNDS", 16);
    std::mt19937 rng(20261225);
    long long coins = 0;
    int killed = 0, coinRaises = 0, withStore = 0;
    for (int round = 0; round < rounds; ++round) {
        const int ms = std::uniform_int_distribution<int>(0, 1800)(rng);
        {
            GameProcess game(Play(1500, round), dir.string());
            if (!game.Pump(ms)) {
                game.Kill();
                ++killed;
            }
            const Outcome& o = game.Wait(60000);
            ASSERT_TRUE(o.signal == SIGKILL || (o.exited && o.status == 0))
                << "round " << round << ": " << Tail(o.output);
            ASSERT_EQ(Alarm(o.output), "") << Tail(o.output);
        }
        ASSERT_EQ(MovedAside(dir / "zorvane"), 0) << "round " << round << ": a killed writer looked damaged";
        if (!fs::exists(Store())) continue;
        const StoreView v = ReadStore(Store());
        ASSERT_TRUE(v.opened) << "round " << round;
        ASSERT_EQ(v.integrity, "ok") << "round " << round;
        if (!v.rows.empty()) ++withStore;
        // A scrambled copy never stands without its plain value: both go in one transaction.
        for (const auto& [key, value] : v.rows) {
            if (key.ends_with("mh")) {
                ASSERT_TRUE(v.rows.count(key.substr(0, key.size() - 2)))
                    << "round " << round << ": " << key << " stands alone";
            }
        }
        const long long now = v.Int("SaveCoin", 0);
        ASSERT_GE(now, coins) << "round " << round << ": saved coins went down";
        coinRaises += now > coins;
        coins = now;
    }
    std::printf("kill rounds: %d, killed while running %d, stores checked %d, coin raises %d, coins %lld\n",
                rounds, killed, withStore, coinRaises, coins);
    EXPECT_GT(withStore, 0);
}

// A second copy on the same profile says the game is already running and exits with status 3, windowed
// or not; the first copy plays on and saves its coins.
TEST_F(Reliability, ASecondCopyOnTheSameProfileRefusesToStart) {
    GameProcess first(Play(1500, 7), dir.string());
    for (int i = 0; i < 400 && !StoreLocked(Store()); ++i) first.Pump(25);
    ASSERT_TRUE(StoreLocked(Store())) << Tail(first.Output());
    for (const auto& args : {Play(30, 8), std::vector<std::string>{"--seconds", "2"}}) {
        GameProcess second(args, dir.string());
        const Outcome& o = second.Wait(30000);
        EXPECT_TRUE(o.exited) << Tail(o.output);
        EXPECT_EQ(o.status, 3) << Tail(o.output);
        EXPECT_NE(o.output.find("already running"), std::string::npos) << Tail(o.output);
    }
    const Outcome& o = first.Wait(60000);
    ASSERT_TRUE(o.exited && o.status == 0) << Tail(o.output);
    EXPECT_EQ(o.output.find("in use by another copy"), std::string::npos);  // the first never noticed
    const StoreView v = ReadStore(Store());
    EXPECT_EQ(v.integrity, "ok");
    EXPECT_FALSE(v.rows.empty());
}

// In a private mount namespace, on a small tmpfs: a full disk at launch, a disk that fills during play and
// empties again, and a read-only mount. The profile is never moved aside or lost, each trouble is said a
// few times at most (not once per frame), and the read-only session plays with the saved values.
TEST_F(Reliability, FullDiskAndReadOnlyMountKeepTheProfile) {
    if (unshare(CLONE_NEWNS) != 0)
        GTEST_SKIP() << "no private mount namespace here (" << std::strerror(errno)
                     << "); the full-disk and read-only runs need CAP_SYS_ADMIN";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{dir.string()};

    // A profile with a finished run in it.
    {
        GameProcess game(Play(1500, 5), dir.string());
        const Outcome& o = game.Wait(60000);
        ASSERT_TRUE(o.exited && o.status == 0) << Tail(o.output);
    }
    const StoreView saved = ReadStore(Store());
    ASSERT_EQ(saved.integrity, "ok");
    ASSERT_FALSE(saved.rows.empty());

    // Full at launch: the session plays without writing and the file is left as it was.
    fs::path filler = FillDisk();
    {
        GameProcess game(Play(600, 6), dir.string());
        const Outcome& o = game.Wait(60000);
        ASSERT_TRUE(o.exited && o.status == 0) << Tail(o.output);
        EXPECT_LE(LinesWith(o.output, "[prefs]"), 2u) << Tail(o.output);
        EXPECT_EQ(Alarm(o.output), "");
        std::printf("%s", o.output.c_str());
        std::printf("full disk at launch: %zu lines, %zu from the store\n", Lines(o.output),
                    LinesWith(o.output, "[prefs]"));
    }
    fs::remove(filler);
    EXPECT_EQ(MovedAside(dir / "zorvane"), 0);
    EXPECT_EQ(ReadStore(Store()).rows, saved.rows);

    // Full during play, then space again: a failure is said once, recovery once, nothing is lost.
    {
        GameProcess game(Play(3000, 9), dir.string());
        game.Pump(700);
        filler = FillDisk();
        game.Pump(1500);
        fs::remove(filler);
        const Outcome& o = game.Wait(60000);
        ASSERT_TRUE(o.exited && o.status == 0) << Tail(o.output);
        EXPECT_LE(LinesWith(o.output, "could not write"), 1u) << Tail(o.output);
        EXPECT_LE(LinesWith(o.output, "[prefs]"), 3u) << Tail(o.output);
        EXPECT_LT(Lines(o.output), 100u) << Tail(o.output);
        std::printf("%s", o.output.c_str());
        std::printf("disk full during play: %zu lines, %zu failed-write lines, %zu recovered lines\n",
                    Lines(o.output), LinesWith(o.output, "could not write"),
                    LinesWith(o.output, "written again"));
    }
    const StoreView after = ReadStore(Store());
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_EQ(MovedAside(dir / "zorvane"), 0);
    EXPECT_GE(after.Int("SaveCoin"), saved.Int("SaveCoin"));

    // Read-only mount: the saved values are played with and the player is told once.
    ASSERT_EQ(mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    {
        GameProcess game(Play(600, 10), dir.string());
        const Outcome& o = game.Wait(60000);
        ASSERT_TRUE(o.exited && o.status == 0) << Tail(o.output);
        EXPECT_EQ(LinesWith(o.output, "progress made now cannot be saved"), 1u) << Tail(o.output);
        EXPECT_LE(LinesWith(o.output, "[prefs]"), 1u) << Tail(o.output);
    }
    EXPECT_EQ(ReadStore(Store()).rows, after.rows);
}

namespace {

// Every JSON file of a content folder, in a fixed order.
std::vector<fs::path> JsonFiles(const fs::path& root) {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// JSON pointers of every value under j (the root excluded).
void Pointers(const json& j, const std::string& at, std::vector<std::string>& out) {
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string key = it.key();
            std::string escaped;
            for (char c : key) escaped += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
            const std::string here = at + "/" + escaped;
            out.push_back(here);
            Pointers(it.value(), here, out);
        }
    else if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string here = at + "/" + std::to_string(i);
            out.push_back(here);
            Pointers(j[i], here, out);
        }
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Breaks file one way (kind 0..5) drawn with rng; returns what was done.
std::string Mutate(const fs::path& file, int kind, std::mt19937& rng) {
    std::string text = ReadAll(file);
    auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    json j = json::parse(text, nullptr, false);
    std::vector<std::string> all;
    if (!j.is_discarded()) Pointers(j, "", all);
    std::vector<std::string> numbers, arrays;
    for (const auto& p : all) {
        const json& v = j[json::json_pointer(p)];
        if (v.is_number()) numbers.push_back(p);
        if (v.is_array() && !v.empty()) arrays.push_back(p);
    }
    std::string what;
    if (kind >= 2 && all.empty()) kind = 1;
    if (kind == 2 && numbers.empty()) kind = 3;
    if (kind == 5 && arrays.empty()) kind = 4;
    switch (kind) {
        case 0:
            text.resize(text.empty() ? 0 : pick(text.size()));
            what = "truncated to " + std::to_string(text.size()) + " bytes";
            break;
        case 1: {
            const int flips = 1 + static_cast<int>(pick(16));
            for (int i = 0; i < flips && !text.empty(); ++i)
                text[pick(text.size())] ^= static_cast<char>(1 + pick(255));
            what = std::to_string(flips) + " bytes flipped";
            break;
        }
        case 2: {
            const json huge[] = {2147483647,
                                 -2147483648LL,
                                 4294967296LL,
                                 9223372036854775807LL,
                                 18446744073709551615ULL,
                                 1e308,
                                 -1e308,
                                 1e-320,
                                 1e30,
                                 -1};
            for (int i = 0; i < 3; ++i) {
                const std::string& p = numbers[pick(numbers.size())];
                j[json::json_pointer(p)] = huge[pick(std::size(huge))];
                what += p + " ";
            }
            text = j.dump(1);
            what = "huge numbers at " + what;
            break;
        }
        case 3: {
            const json wrong[] = {"text",
                                  7,
                                  -1,
                                  true,
                                  nullptr,
                                  json::array(),
                                  json::object(),
                                  {1, 2, 3},
                                  {{"a", 1}},
                                  std::string(300, 'x')};
            const std::string& p = all[pick(all.size())];
            j[json::json_pointer(p)] = wrong[pick(std::size(wrong))];
            text = j.dump(1);
            what = "wrong type at " + p;
            break;
        }
        case 4: {
            const std::string& p = all[pick(all.size())];
            const size_t depth = pick(2) ? 200 : 100000;
            j[json::json_pointer(p)] = "@@nest@@";
            text = j.dump(1);
            const size_t at = text.find("\"@@nest@@\"");
            text.replace(at, 10, std::string(depth, '[') + std::string(depth, ']'));
            what = "nested " + std::to_string(depth) + " deep at " + p;
            break;
        }
        default: {
            if (pick(2)) {
                text.append(static_cast<size_t>(3) << 20, ' ');
                what = "padded to " + std::to_string(text.size()) + " bytes";
            } else {
                const std::string& p = arrays[pick(arrays.size())];
                json& a = j[json::json_pointer(p)];
                const json first = a[0];
                while (a.size() < 200000 && j.dump().size() < (900u << 10)) {
                    const size_t n = a.size();
                    for (size_t i = 0; i < n && a.size() < 200000; ++i) a.push_back(first);
                }
                text = j.dump();
                what = "list " + p + " grown to " + std::to_string(a.size()) + " entries";
            }
        }
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return what;
}

}  // namespace

// Content broken over a fixed list of seeds, one file each, six ways in turn (truncated, bytes flipped,
// huge numbers, wrong types, deep nesting, oversized): the game must start, play and end with status 0,
// with clear log lines and no crash or sanitizer report.
TEST_F(Reliability, BrokenContentEndsWithCleanMessages) {
    const int rounds = EnvInt("ZV_MUTATION_ROUNDS", 30);
    const fs::path shipped = ZV_CONTENT_DIR;
    const fs::path content = dir / "content";
    int withErrors = 0;
    for (int seed = 1; seed <= rounds; ++seed) {
        fs::remove_all(content);
        fs::copy(shipped, content, fs::copy_options::recursive);
        std::mt19937 rng(static_cast<unsigned>(seed) * 7919u);
        const auto files = JsonFiles(content);
        ASSERT_FALSE(files.empty());
        // Every third round breaks the track, the content with the most numbers the game computes with.
        std::vector<fs::path> pool;
        for (const auto& f : files)
            if (seed % 3 != 0 || f.parent_path().filename() == "track") pool.push_back(f);
        const fs::path file = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)];
        const std::string what = Mutate(file, (seed - 1) % 6, rng);
        const std::string label = "seed " + std::to_string(seed) + ": " +
                                  fs::relative(file, content).string() + " " + what.substr(0, 120);
        std::vector<std::string> args = Play(15, seed);
        args.insert(args.end(), {"--content", content.string()});
        GameProcess game(args, (dir / "home").string());
        const Outcome& o = game.Wait(120000);
        EXPECT_TRUE(o.exited && o.status == 0) << label << "\n" << Tail(o.output);
        EXPECT_EQ(Alarm(o.output), "") << label << "\n" << Tail(o.output);
        EXPECT_LT(Lines(o.output), 400u) << label << ": a flood of messages\n" << Tail(o.output);
        const size_t errors = LinesWith(o.output, "error: [");
        withErrors += errors > 0;
        std::printf("%s -> exit %d, %zu error lines\n", label.c_str(), o.status, errors);
    }
    std::printf("mutation rounds: %d, rounds with error lines %d\n", rounds, withErrors);
}
