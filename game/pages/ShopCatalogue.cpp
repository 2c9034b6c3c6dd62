/*
 * Loads the price list and answers price lookups from it. Get reads the file on the first call,
 * passes it through Parse and keeps the result in one shared slot, which Set can fill beforehand
 * or overwrite later. Parse starts from the built-in consumable prices and replaces those that are
 * given in valid form, while the character and hoverboard lists start empty and take in accepted
 * entries.
 */
#include "pages/ShopCatalogue.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/util/Log.h"
#include "scene/GameContent.h"

namespace {

using Json = nlohmann::json;

// A static inside a function is built on first use, so Set may run before Get; the file is then
// not read at all.
std::optional<ShopCatalogue>& Current() {
    static std::optional<ShopCatalogue> current;
    return current;
}

// A price must be a whole number of coins from 0 up.
bool ReadPrice(const Json& value, const std::string& file, const std::string& entry, int& out) {
    // The limit of 1000000000 keeps the cast to int below from overflowing. A price written as
    // 2000.0 is refused as well, since JSON parsing makes it a float. On refusal out stays
    // untouched.
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 1000000000) {
        ZV_WARN("shop", "%s: %s: price must be a whole number of coins from 0; entry skipped", file.c_str(),
                entry.c_str());
        return false;
    }
    out = static_cast<int>(value.get<long long>());
    return true;
}

void ReadCodes(const Json& list, const std::string& file, const char* what, std::map<std::string, int>& out) {
    if (!list.is_array()) {
        ZV_WARN("shop", "%s: \"%s\" is not a list; none sold", file.c_str(), what);
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        const std::string entry = std::string(what) + "[" + std::to_string(i) + "]";
        if (!item.is_object() || !item.contains("code") || !item["code"].is_string() ||
            item["code"].get<std::string>().empty()) {
            ZV_WARN("shop", "%s: %s has no code; skipped", file.c_str(), entry.c_str());
            continue;
        }
        int price = ShopCatalogue::kDefaultPrice;
        // A missing price means the default, but a bad one drops the entry: a code alone sells at
        // 10000, while a code with price -5 adds nothing.
        if (item.contains("price") && !ReadPrice(item["price"], file, entry, price)) continue;
        // When a code is listed twice, the later price replaces the earlier one.
        out[item["code"].get<std::string>()] = price;
    }
}

}  // namespace

// A price of 0 is also valid in the file, so 0 alone does not prove that a code is unknown.
int ShopCatalogue::ConsumablePrice(int codeItem) const {
    switch (codeItem) {
        case 2:
            return priceHoverboard;
        case 3:
            return priceChestBox;
        case 4:
            return priceHeadStart;
        case 5:
            return priceScoreBooster;
        default:
            return 0;
    }
}

std::optional<int> ShopCatalogue::HeroPrice(const std::string& code) const {
    auto it = characters.find(code);
    if (it == characters.end()) return std::nullopt;
    return it->second;
}

std::optional<int> ShopCatalogue::BoardPrice(const std::string& code) const {
    auto it = hoverboards.find(code);
    if (it == hoverboards.end()) return std::nullopt;
    return it->second;
}

std::optional<ShopCatalogue> ShopCatalogue::Parse(const std::string& text, const std::string& fileName) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        ZV_WARN("shop", "%s: not a JSON object; the built-in prices apply", fileName.c_str());
        return std::nullopt;
    }
    ShopCatalogue c;
    if (j.contains("consumables")) {
        const Json& k = j["consumables"];
        const std::pair<const char*, int*> rows[] = {{"hoverboard", &c.priceHoverboard},
                                                     {"chestBox", &c.priceChestBox},
                                                     {"headStart", &c.priceHeadStart},
                                                     {"scoreBooster", &c.priceScoreBooster}};
        // The result of ReadPrice can be ignored here: after a bad price the field still holds its
        // built-in value.
        for (const auto& [name, field] : rows)
            if (k.is_object() && k.contains(name))
                ReadPrice(k[name], fileName, std::string("consumables.") + name, *field);
    }
    if (j.contains("characters")) ReadCodes(j["characters"], fileName, "characters", c.characters);
    if (j.contains("hoverboards")) ReadCodes(j["hoverboards"], fileName, "hoverboards", c.hoverboards);
    return c;
}

const ShopCatalogue& ShopCatalogue::Get() {
    std::optional<ShopCatalogue>& current = Current();
    if (!current) {
        const std::string path = GameContent::Dir() + "/shop/catalogue.json";
        std::ifstream in(path);
        std::stringstream text;
        if (in) text << in.rdbuf();
        if (in) current = Parse(text.str(), path);
        if (!in) ZV_WARN("shop", "%s: cannot be read; the built-in prices apply", path.c_str());
        // Storing the defaults after a failure means the file is tried once and the warning is not
        // repeated. They list no characters or hoverboards, so HeroPrice and BoardPrice then find
        // nothing.
        if (!current) current = ShopCatalogue{};
    }
    return *current;
}

void ShopCatalogue::Set(const ShopCatalogue& catalogue) {
    Current() = catalogue;
}
