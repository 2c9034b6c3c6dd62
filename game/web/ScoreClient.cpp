/*
 * Talks to the score service: posts the player's record, requests the top lists, parses them and
 * fetches avatar pictures. One record post is shared through Current, so callers that ask while it
 * is in flight wait on the same request. Settle must run after that request finishes, because only
 * there do the reported results leave the counters in Modules. List requests are returned at once
 * and go to ParseList when done, while avatars are downloaded by a routine of their own.
 */
#include "web/ScoreClient.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Modules.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/util/Log.h"
#include "progress/SaveLoadData.h"

namespace {

std::shared_ptr<RecordPost>& Current() {
    static std::shared_ptr<RecordPost> current;
    return current;
}

const char* const kTable = "useZorvaneRun";

// Builds a request that is already done and carries an error, so callers can wait on it and parse
// it like a real one; ParseList then gives nullopt.
zv::HttpRequestPtr Failed(const std::string& url, const std::string& why) {
    auto r = std::make_shared<zv::HttpRequest>();
    r->url = url;
    r->isDone = true;
    r->error = why;
    return r;
}

zv::HttpRequestPtr PostList(const std::string& url, zv::HttpForm form) {
    if (!Modules.http) return Failed(url, "no HTTP client");
    return Modules.http->PostForm(url, form);
}

}  // namespace

zv::Routine ScoreClient::WaitFor(zv::HttpRequestPtr request) {
    if (!request) co_return;
    float elapsed = 0.0f;
    // A zero or negative interval falls back to 0.1 s; with a zero step elapsed would not grow and
    // the limit would not be reached.
    const float step = Modules.requestTime > 0.0f ? Modules.requestTime : 0.1f;
    while (!request->isDone && elapsed < Modules.maxTime) {
        co_await zv::WaitForSeconds(step);
        elapsed += step;
    }
    // Past the limit the request is still honoured when it completes.
    if (!request->isDone) co_await zv::WaitUntil([request] { return request->isDone; });
}

std::shared_ptr<RecordPost> ScoreClient::StartRecordPost() {
    auto& current = Current();
    // A finished post is settled here before a new one is built. Its results are thus subtracted
    // before the counters are read again and are not reported twice.
    if (current && !Settle(*current)) return current;
    auto post = std::make_shared<RecordPost>();
    const std::string id = Modules.device ? Modules.device->UniqueId() : "Null";
    if (id == "Null" || id.empty()) {
        // Nothing to post from a device without an identifier: the lists still load.
        post->settled = post->ok = true;
        // A skipped post has no request and is not put in Current, so the next call checks the
        // identifier again.
        return post;
    }
    // Remembers the counts being sent, since the counters may grow while the request is in flight.
    post->win = Modules.winNow, post->lose = Modules.loseNow, post->fail = Modules.failNow;
    const std::string avatar = Modules.fbLinkAvatar.empty() ? "Null" : Modules.fbLinkAvatar;
    // The score is sent as a whole number, so 1234.6 goes out as "1235".
    zv::HttpForm form = {
        {"table", kTable},
        {"idUser", id},
        {"name", Modules.fbName},
        {"avatar", avatar},
        {"score", std::to_string(static_cast<long long>(std::nearbyint(Modules.totalScore)))},
        {"country", CountryCode()},
        {"win", std::to_string(post->win)},
        {"lose", std::to_string(post->lose)},
        {"fail", std::to_string(post->fail)}};
    post->request = Modules.http ? Modules.http->PostForm(Modules.linkPost, form)
                                 : Failed(Modules.linkPost, "no HTTP client");
    current = post;
    return post;
}

bool ScoreClient::Settle(RecordPost& post) {
    // Several callers may settle the same post; this check keeps the results from being subtracted
    // more than once.
    if (post.settled) return true;
    if (!post.request || !post.request->isDone) return false;
    post.settled = true;
    // The answer must be exactly "Done". Otherwise the counters stay as they are and the next post
    // reports those results again.
    post.ok = post.request->error.empty() && post.request->text() == "Done";
    if (post.ok) {
        // Subtracts instead of clearing: with 3 wins posted and 1 more won meanwhile, 4 - 3 leaves
        // 1 for the next post. The floor of 0 covers a counter that was lowered in between.
        Modules.winNow = std::max(0, Modules.winNow - post.win);
        Modules.loseNow = std::max(0, Modules.loseNow - post.lose);
        Modules.failNow = std::max(0, Modules.failNow - post.fail);
    } else {
        ZV_WARN("ScoreClient", "record post failed (%s)",
                post.request->error.empty() ? "unexpected answer" : post.request->error.c_str());
    }
    return true;
}

zv::Routine ScoreClient::PostRecord(bool* status) {
    std::shared_ptr<RecordPost> post = StartRecordPost();
    if (post->request) co_await WaitFor(post->request);
    Settle(*post);
    // Written only on success, so the caller must set *status to false beforehand to tell the
    // outcomes apart.
    if (status && post->ok) *status = true;
}

// Routines already waiting hold their own pointer to the post and still settle it; only later
// callers get a new one.
void ScoreClient::Reset() {
    Current().reset();
}

std::string ScoreClient::CountryCode() {
    // The key must match the one GetCountryPlayer saves under, including the scrambled flag.
    std::string code = SaveLoadData::Store() ? SaveLoadData::LoadData("CodeCountry", true) : std::string();
    return code.empty() ? "Null" : code;
}

zv::HttpRequestPtr ScoreClient::RequestWorld() {
    return PostList(Modules.linkGet, {{"table", kTable}, {"limit", "30"}});
}

zv::HttpRequestPtr ScoreClient::RequestCountry() {
    return PostList(Modules.linkGetCountry, {{"table", kTable}, {"limit", "30"}, {"country", CountryCode()}});
}

zv::HttpRequestPtr ScoreClient::RequestOnline() {
    return PostList(Modules.linkGetDataMultiplayer, {{"table", kTable}, {"limit", "30"}});
}

std::optional<std::vector<ScoreRow>> ScoreClient::ParseList(const zv::HttpRequest& request) {
    if (!request.isDone || !request.error.empty()) return std::nullopt;
    return ParseListBody(request.text());
}

std::optional<std::vector<ScoreRow>> ScoreClient::ParseListBody(const std::string& body) {
    if (body.empty() || body == "null") return std::nullopt;
    std::vector<ScoreRow> rows;
    size_t start = 0;
    // The <= lets a final newline produce one more row: "a;b;5\n" gives a filled row and an empty
    // one. Blank lines are kept as empty rows so that later rows hold their position.
    while (start <= body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(start, end - start);
        ScoreRow row;
        if (line.empty()) {
            row.empty = true;
        } else {
            std::string* fields[3] = {&row.name, &row.avatar, &row.score};
            size_t from = 0;
            // from may equal the line length after a trailing ';', where substr still validly
            // gives an empty field. Text after a third ';' is dropped, so "Ann;Null;120;x" gives
            // the score "120".
            for (int f = 0; f < 3 && from <= line.size(); ++f) {
                size_t semi = line.find(';', from);
                *fields[f] = line.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
                if (semi == std::string::npos) break;
                from = semi + 1;
            }
        }
        rows.push_back(std::move(row));
        start = end + 1;
    }
    return rows;
}

bool ScoreClient::IsWebAddress(const std::string& url) {
    // p must be lower case, as only the address is lowered. An address that is nothing but the
    // prefix is refused.
    auto starts = [&](const char* p) {
        size_t n = std::char_traits<char>::length(p);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

std::shared_ptr<zv::UiPicture> ScoreClient::AvatarPicture(const zv::Picture& pic) {
    // The buffer must hold four bytes for each pixel, or the row copies below would read past its
    // end.
    if (pic.width <= 0 || pic.height <= 0 ||
        pic.rgba.size() < static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4u)
        return nullptr;
    auto out = std::make_shared<zv::UiPicture>();
    // Larger pictures are cropped, not scaled. From 200 x 300 the output is 128 x 128, with output
    // row 0 taken from input row 299 and row 127 from row 172.
    out->width = std::min(pic.width, 128);
    out->height = std::min(pic.height, 128);
    out->rgba.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4u);
    // Picture rows run top-down; the UI's run bottom-up: row r of the output is row (h-1-r) of the input.
    for (int r = 0; r < out->height; ++r) {
        const uint8_t* src =
            pic.rgba.data() + static_cast<size_t>(pic.height - 1 - r) * static_cast<size_t>(pic.width) * 4u;
        // Copies only the output width, while the source steps by the full input width.
        std::copy(src, src + out->width * 4,
                  out->rgba.data() + static_cast<size_t>(r) * static_cast<size_t>(out->width) * 4u);
    }
    static uint64_t version = 0;
    out->version = ++version;
    return out;
}

// The arguments are taken by value because the routine outlives the call that starts it.
zv::Routine ScoreClient::DownloadAvatar(std::string url, zv::Ref<zv::GameObject> target,
                                        std::shared_ptr<std::shared_ptr<zv::UiPicture>> slot) {
    if (url == "Null" || !IsWebAddress(url) || !Modules.http) co_return;
    zv::HttpRequestPtr request = Modules.http->Get(url);
    while (!request->isDone) co_await zv::WaitForSeconds(0.1f);
    if (!request->error.empty()) co_return;
    zv::Picture picture;
    if (!request->DecodePicture(picture)) co_return;
    auto shown = AvatarPicture(picture);
    // The target is looked up after the download and tested for null, as the object may be gone by
    // then.
    zv::GameObject* object = target.Get();
    auto* image = object ? object->GetComponent<zv::Image>() : nullptr;
    if (!shown || !image) co_return;
    // The slot must be filled first, because the next line moves the pointer away.
    if (slot) *slot = shown;
    image->picture = std::move(shown);
}
