// Fills a running zorvane-scores with players, the way the game posts them, and can serve the
// players' avatar pictures (JPEG, drawn here) so leaderboard pages show real downloads.
//   scores_seed --url http://127.0.0.1:8470 --players 10000 [--avatars http://127.0.0.1:8471] [--seed S]
//   scores_seed --serve-avatars 127.0.0.1:8471
// Names mix Latin, Arabic and Japanese players; countries cycle through a few codes and "Null".
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <httplib.h>

#include "device.h"

namespace {

// Percent-encodes a form value byte by byte, so each UTF-8 character becomes several groups: "Ana
// B." turns into "Ana%20B." and the Arabic letter alef with hamza into "%D8%A3".
std::string Encode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: isalnum is undefined for negative values, and the shift by 4
    // would otherwise produce a negative index into hex.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The player number picks the script in turn and the generator picks the name. Names can repeat,
// so they don't identify a player; the idUser built in main() does that.
std::string Name(std::mt19937& rng, int i) {
    static const std::vector<std::string> latin = {
        "Ana", "Ben",  "Carla", "Dario", "Emil",  "Freya", "Goran", "Hana",  "Ivo",   "Jade",
        "Kai", "Lena", "Milo",  "Nora",  "Oskar", "Pia",   "Rui",   "Sofia", "Tomas", "Vera"};
    static const std::vector<std::string> arabic = {"أحمد", "فاطمة", "يوسف", "ليلى", "عمر",
                                                    "سارة", "خالد",  "نور",  "كريم", "مريم"};
    static const std::vector<std::string> japanese = {"さくら", "ハルト", "ゆい", "蓮",   "陽菜",
                                                      "大翔",   "ミオ",   "湊",   "結衣", "ソウタ"};
    switch (i % 3) {
        case 0:
            return latin[rng() % latin.size()] + " " + std::string(1, static_cast<char>('A' + rng() % 26)) +
                   ".";
        case 1:
            return arabic[rng() % arabic.size()];
        default:
            return japanese[rng() % japanese.size()];
    }
}

// A round face on a coloured tile, different for every number.
std::vector<uint8_t> AvatarJpeg(int n) {
    zv::Picture p;
    p.width = p.height = 96;
    p.rgba.resize(96 * 96 * 4);
    // Keeps only the fraction, so the hue wraps round the colour circle: n = 10 gives 1.37 and
    // thus 0.37.
    float hue = std::fmod(static_cast<float>(n) * 0.137f, 1.0f);
    // Three cosines about a third of a turn apart form the tile colour. Each stays between 0.05
    // and 0.95, so the later scaling by 255 fits in a byte.
    auto channel = [&](float offset) { return 0.5f + 0.45f * std::cos(6.2832f * (hue + offset)); };
    float br = channel(0.0f), bgc = channel(0.33f), bb = channel(0.67f);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // Puts the pixel on a scale of about -1 to 1, with the centre slightly below the
            // middle of the tile. The tests below run from back to front, each painting over the
            // one before: tile, face, eyes, mouth.
            float dx = (x - 48) / 48.0f, dy = (y - 50) / 48.0f;
            float r = br, g = bgc, b = bb;
            // The squared radius of 0.55 is a radius of about 0.74, or some 36 pixels.
            if (dx * dx + dy * dy < 0.55f) r = 1.0f, g = 0.85f, b = 0.68f;  // face
            if ((std::fabs(dx + 0.25f) < 0.08f || std::fabs(dx - 0.25f) < 0.08f) &&
                std::fabs(dy + 0.15f) < 0.1f)
                r = g = b = 0.15f;                                                                    // eyes
            if (std::fabs(dy - 0.3f) < 0.05f && std::fabs(dx) < 0.3f) r = 0.8f, g = 0.2f, b = 0.25f;  // mouth
            // Rows follow one another with four bytes a pixel; x = 1, y = 2 starts at byte (2 * 96
            // + 1) * 4 = 772.
            uint8_t* px = &p.rgba[(static_cast<size_t>(y) * 96 + x) * 4];
            px[0] = static_cast<uint8_t>(r * 255), px[1] = static_cast<uint8_t>(g * 255);
            px[2] = static_cast<uint8_t>(b * 255), px[3] = 255;
        }
    return zv::EncodeJpeg(p, 85);
}

bool SplitUrl(const std::string& url, std::string& host, int& port) {
    std::string rest = url.rfind("http://", 0) == 0 ? url.substr(7) : url;
    size_t slash = rest.find('/');
    if (slash != std::string::npos) rest = rest.substr(0, slash);
    size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return false;
    host = rest.substr(0, colon);
    port = std::atoi(rest.c_str() + colon + 1);
    return port > 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string url = "http://127.0.0.1:8470", avatars, serve;
    int players = 300;
    unsigned seed = 1;
    // Arguments are read as pairs of option and value. A last option without its value is ignored,
    // and so is a pair with an unknown name.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--url")
            url = v;
        else if (a == "--players")
            players = std::atoi(v.c_str());
        else if (a == "--avatars")
            avatars = v;
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::atoi(v.c_str()));
        else if (a == "--serve-avatars")
            serve = v;
    }
    // Serving pictures is a mode of its own; it returns from main() and posts no players.
    if (!serve.empty()) {
        std::string host;
        int port = 0;
        if (!SplitUrl(serve, host, port)) return 2;
        httplib::Server server;
        // Many rows download at once: a worker each, and idle keep-alive connections let go soon.
        server.new_task_queue = [] { return new httplib::ThreadPool(96); };
        server.set_keep_alive_timeout(1);
        // The pattern lets only digits through to atoi. Nothing is stored: each request draws its
        // picture again, and the same number always gives the same one.
        server.Get(R"(/avatar/(\d+)\.jpg)", [](const httplib::Request& req, httplib::Response& res) {
            auto jpeg = AvatarJpeg(std::atoi(req.matches[1].str().c_str()));
            res.set_content(reinterpret_cast<const char*>(jpeg.data()), jpeg.size(), "image/jpeg");
        });
        std::printf("scores_seed: avatars on http://%s:%d/avatar/N.jpg\n", host.c_str(), port);
        // listen() blocks for as long as the server runs, so the line has to be printed and
        // flushed before it.
        std::fflush(stdout);
        return server.listen(host, port) ? 0 : 1;
    }
    std::string host;
    int port = 0;
    if (!SplitUrl(url, host, port)) {
        std::fprintf(stderr, "scores_seed: bad --url %s\n", url.c_str());
        return 2;
    }
    httplib::Client client(host, port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // The same seed repeats the same sequence of draws. The seed is also part of idUser, so runs
    // with different seeds post different players.
    std::mt19937 rng(seed);
    static const char* countries[] = {"US", "JP", "SA", "DE", "Null", "FR", "VN"};
    int done = 0;
    for (int i = 0; i < players; ++i) {
        // Without an avatar address, and for every fourth player (3, 7, 11 and so on), the literal
        // text "Null" is sent in place of a picture.
        std::string avatar =
            avatars.empty() || i % 4 == 3 ? "Null" : avatars + "/avatar/" + std::to_string(i) + ".jpg";
        // Gives scores from 200 to 60199.
        long long score = 200 + static_cast<long long>(rng() % 60000);
        // Only every fifth player can have wins, and losses are drawn only when wins came out
        // above zero. The number of draws thus varies, and changing this line shifts the values of
        // all later players.
        int win = i % 5 == 0 ? static_cast<int>(rng() % 40) : 0,
            lose = win ? static_cast<int>(rng() % 20) : 0;
        // Name and avatar are encoded because spaces, colons, slashes or non-Latin bytes would not
        // survive as plain form text. The remaining values consist of plain letters, digits and
        // hyphens.
        std::string body = "table=useZorvaneRun&idUser=seed-" + std::to_string(seed) + "-" +
                           std::to_string(i) + "&name=" + Encode(Name(rng, i)) + "&avatar=" + Encode(avatar) +
                           "&score=" + std::to_string(score) + "&country=" + countries[i % 7] +
                           "&win=" + std::to_string(win) + "&lose=" + std::to_string(lose) + "&fail=0";
        auto r = client.Post("/PostScoreZV.php", body, "application/x-www-form-urlencoded");
        // The result is empty when the request itself failed, so it is tested before the body.
        // Only the exact reply "Done" counts as posted.
        if (r && r->body == "Done") ++done;
    }
    std::printf("scores_seed: %d of %d players posted\n", done, players);
    return done == players ? 0 : 1;
}
