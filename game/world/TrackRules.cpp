/*
 * Picks the instance for the next track placement and the point where a run resumes, with helpers
 * for numbers, text and code lists. No function keeps state between calls; the forced list travels
 * through a reference parameter. ResumePoint writes shown codes with JoinCodes in the ";" form
 * that ChooseVariant splits and shortens by one code per call.
 */
#include "world/TrackRules.h"

#include <cctype>
#include <cfenv>
#include <cmath>
#include <string>

#include <utf8proc.h>

#include "engine/util/Random.h"

// 2.5 gives 2 and 3.5 gives 4. The limits are tested on the double because casting a value outside
// the int range is undefined.
int TrackRules::RoundHalfEven(float v) {
    const double r = std::nearbyint(static_cast<double>(v));  // the default mode rounds halves to even
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(r);
}

// A negative score shows as "0000000"; 1234.5 rounds to 1234 and shows as "0001234".
std::string TrackRules::ScoreText(float score) {
    const double r = std::nearbyint(static_cast<double>(score));
    std::string digits = std::to_string(static_cast<long long>(r < 0 ? 0 : r));
    if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    return digits;
}

std::string TrackRules::UpperCase(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) {  // not UTF-8: keep the byte
            out.push_back(static_cast<char>(*p));
            ++p;
            --left;
            continue;
        }
        utf8proc_uint8_t buf[4];
        const utf8proc_ssize_t m = utf8proc_encode_char(utf8proc_toupper(cp), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(m));
        p += n;
        left -= n;
    }
    return out;
}

bool TrackRules::IsWebAddress(const std::string& url) {
    auto starts = [&](const char* prefix) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// Empty pieces are kept: "a;;b" gives "a", "" and "b". A non-empty list yields at least one code,
// so ChooseVariant can read codes[0] unchecked.
std::vector<std::string> TrackRules::SplitCodes(const std::string& list) {
    std::vector<std::string> out;
    if (list.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t p = list.find(';', start);
        out.push_back(list.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

std::string TrackRules::JoinCodes(const std::vector<std::string>& codes, size_t from) {
    std::string out;
    for (size_t i = from; i < codes.size(); ++i) {
        if (i > from) out += ';';
        out += codes[i];
    }
    return out;
}

int TrackRules::ChooseVariant(const SceneView& scene, int runCode, int maxShow,
                              const std::vector<std::string>& alts, int percentRan, std::string& listCode,
                              zv::Random& random) {
    int pick = -1;
    if (!listCode.empty()) {
        std::vector<std::string> codes = SplitCodes(listCode);
        for (size_t i = 0; i < alts.size(); ++i)
            if (alts[i] == codes[0]) {
                pick = static_cast<int>(i);
                break;
            }
        // Taking the last code leaves the list empty, so the next call goes back to the random
        // draw.
        listCode = JoinCodes(codes, 1);
    } else {
        const int r = random.RangeInt(0, 100);
        if (!alts.empty() && r < percentRan) pick = random.RangeInt(0, static_cast<int>(alts.size()));
    }
    if (pick < 0) return runCode;
    const auto& codes = *scene.codes;
    const auto& shown = *scene.shown;
    const int n = static_cast<int>(codes.size());
    // The window of the next maxShow entries, wrapped, is reserved for the placements to come.
    auto inWindow = [&](int i) {
        if (n <= 0) return true;
        // Adding n keeps the remainder non-negative for entries before runCode. With n 10, runCode
        // 8 and maxShow 4, entry 1 has offset 3 and is reserved, while entry 2 has offset 4 and is
        // free.
        const int offset = ((i - runCode) % n + n) % n;
        return offset < maxShow;
    };
    auto usable = [&](int i) { return !shown[i] && !inWindow(i) && codes[i] == alts[pick]; };
    for (int i = 0; i < runCode && i < n; ++i)
        if (usable(i)) return i;
    for (int i = runCode + maxShow; i < n; ++i)
        if (usable(i)) return i;
    return runCode;
}

// The limit is tested before the step is added, so the speed may pass it for one call: with
// maximum 20 and step 0.5, 20 becomes 20.5, then the next call returns 20 and sets ended.
float TrackRules::RampStep(float speed, float maxSpeed, float step, bool& ended) {
    ended = false;
    if (speed > maxSpeed) {
        ended = true;
        return maxSpeed;
    }
    return speed + step;
}

TrackRules::Resume TrackRules::ResumePoint(const ResumeInput& in) {
    Resume out;
    if (!in.normalScene) return out;
    const float scene = static_cast<float>(in.scene);
    // May fall before the start of the sequence: runCode 2 with maxShowFront 4 gives -2, which
    // wraps to 10 in a scene of 12 instances, or returns to 2 in the guide.
    float index = static_cast<float>(in.runCode - in.maxShowFront);
    if (index < 0)
        index += in.guide ? static_cast<float>(in.maxShowFront)
                          : static_cast<float>(in.instanceSupportMenu.size());
    auto listFromShown = [&]() {
        std::vector<std::string> codes;
        for (const auto& s : in.shown) codes.push_back(s.code);
        return JoinCodes(codes);
    };
    if (in.shown.size() >= 2) {
        const ShownSegment& first = in.shown[0];
        const ShownSegment& second = in.shown[1];
        const int k = RoundHalfEven(index);
        // The nearest earlier instance that supports the menu is taken instead, or -1 when there
        // is none; no forced list is saved.
        if (!first.supportMenu) {
            for (int i = k - 1; i >= 0; --i)
                if (i < static_cast<int>(in.instanceSupportMenu.size()) && in.instanceSupportMenu[i]) {
                    out.point = {scene, static_cast<float>(i), 0.0f, 0.0f};
                    return out;
                }
            out.point = {scene, -1.0f, 0.0f, 0.0f};
            return out;
        }
        // With length 30 and destanShowMore 15 this holds while the second centre is below 30. The
        // point then drops z and ground to 0 but keeps the shown codes.
        if (!second.supportMenu && second.z < 0.5f * second.length + in.destanShowMore) {
            out.listCode = listFromShown();
            out.point = {scene, static_cast<float>(k), 0.0f, 0.0f};
            return out;
        }
    }
    float z = 0.0f;
    if (!in.shown.empty()) {
        z = in.shown[0].z;
        out.listCode = listFromShown();
    }
    out.point = {scene, index, z, in.ground};
    return out;
}
