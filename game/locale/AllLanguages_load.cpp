// Filling the string table from its data file.
//
// The file is one JSON object: "simple" maps each message key to an object of eleven texts keyed by
// language code ("EN", "RU", ...); "nested" maps each nested key to an array of such objects, one per
// item. Texts may hold {gameName} and {coins}, replaced here by the product title and the coins granted
// per invited friend.
#include "locale/AllLanguages.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

using Json = nlohmann::json;

// Replaces every `token` in `text` with `value`.
void ReplaceAll(std::string& text, std::string_view token, const std::string& value) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}

// Everything one load needs to fill and report.
struct TableLoader {
    const std::string& path;          // data file, named in every log line
    std::string coinsText;            // the invite bonus in decimal
    bool clean = true;                // no problem found so far
    std::vector<std::string> absent;  // keys of entries the file does not have

    TableLoader(const std::string& path, int coinBonusInvite)
        : path(path), coinsText(std::to_string(coinBonusInvite)) {}

    // The text with its build-time tokens replaced.
    std::string Expand(std::string text) const {
        ReplaceAll(text, "{gameName}", AllLanguages::gameName);
        ReplaceAll(text, "{coins}", coinsText);
        return text;
    }

    // Logs one problem of the data file.
    void Problem(const std::string& what) {
        std::fprintf(stderr, "[strings] %s: %s\n", path.c_str(), what.c_str());
        clean = false;
    }

    // Fills `texts` from `entry` (null when absent). Missing languages read as English;
    // a missing English text, or a missing entry, leaves the key name.
    void Fill(Texts& texts, const Json* entry) {
        texts.ResetToKey();
        if (entry == nullptr) {
            absent.push_back(texts.Key());
            return;
        }
        if (!entry->is_object()) {
            Problem("entry '" + texts.Key() + "' is not an object of texts; showing its key name");
            return;
        }
        std::string missing;
        for (int i = 0; i < AllLanguages::countLanguage; ++i) {
            const std::string& code = AllLanguages::listLangShort[static_cast<size_t>(i)];
            auto it = entry->find(code);
            if (it != entry->end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
                texts.SetText(i, Expand(it->get<std::string>()));
            } else {
                missing += missing.empty() ? code : ", " + code;
                texts.SetText(i, texts.Raw(0));
            }
        }
        if (!missing.empty()) {
            const bool noEnglish = missing.rfind("EN", 0) == 0;
            Problem("entry '" + texts.Key() + "' has no text for " + missing +
                    (noEnglish ? "; those show the key name" : "; those show English"));
        }
    }

    // Logs, in one line, the entries the file lacks.
    void ReportAbsent() {
        if (absent.empty()) {
            return;
        }
        constexpr size_t shown = 8;
        std::string names;
        for (size_t i = 0; i < absent.size() && i < shown; ++i) {
            names += (i == 0 ? "'" : ", '") + absent[i] + "'";
        }
        if (absent.size() > shown) {
            names += " and " + std::to_string(absent.size() - shown) + " more";
        }
        Problem(std::to_string(absent.size()) + " entries missing (" + names +
                "); they show their key names");
        absent.clear();
    }

    // The member `key` of `section` when it is there, else null.
    static const Json* Find(const Json& section, const std::string& key) {
        auto it = section.find(key);
        return it == section.end() ? nullptr : &*it;
    }

    // Reports keys of `section` the game does not know (likely typos).
    void ReportUnknown(const Json& section, const std::set<std::string>& known, const char* sectionName) {
        for (auto it = section.begin(); it != section.end(); ++it) {
            if (known.count(it.key()) == 0) {
                Problem(std::string("unknown ") + sectionName + " entry '" + it.key() + "' ignored");
            }
        }
    }

    // The object member `name` of the document, or an empty object (with a log line) when absent.
    const Json& Section(const Json& doc, const char* name, const Json& empty) {
        auto it = doc.find(name);
        if (it == doc.end() || !it->is_object()) {
            Problem(std::string("no '") + name + "' section; its texts show their key names");
            return empty;
        }
        return *it;
    }
};

}  // namespace

bool AllLanguages::Load(const std::string& path, int coinBonusInvite) {
    Clear();
    loaded = true;

    std::error_code fileError;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, fileError)) {
        in.open(path, std::ios::binary);
    }
    if (!in.is_open()) {
        std::fprintf(stderr, "[strings] %s: cannot open the string table; every text shows its key name\n",
                     path.c_str());
        return false;
    }
    Json doc;
    try {
        doc = Json::parse(in);
    } catch (const std::exception& error) {
        std::fprintf(
            stderr, "[strings] %s: not a valid UTF-8 JSON string table (%s); every text shows its key name\n",
            path.c_str(), error.what());
        return false;
    }
    TableLoader loader(path, coinBonusInvite);
    if (!doc.is_object()) {
        loader.Problem("the string table is not a JSON object; every text shows its key name");
        return false;
    }

    const Json empty = Json::object();
    const Json& simple = loader.Section(doc, "simple", empty);
    std::set<std::string> known;
    for (Texts* texts : SimpleEntries()) {
        known.insert(texts->Key());
        if (&simple != &empty) {
            loader.Fill(*texts, TableLoader::Find(simple, texts->Key()));
        }
    }
    loader.ReportUnknown(simple, known, "simple");

    const Json& nested = loader.Section(doc, "nested", empty);
    known.clear();
    for (TextsList* list : NestedEntries()) {
        known.insert(list->Key());
        if (&nested == &empty) {
            continue;
        }
        const Json* items = TableLoader::Find(nested, list->Key());
        if (items == nullptr || !items->is_array()) {
            loader.Problem("nested entry '" + list->Key() +
                           "' is missing or not a list; its items show their key names");
            continue;
        }
        if (static_cast<int>(items->size()) != list->Size()) {
            const bool few = static_cast<int>(items->size()) < list->Size();
            loader.Problem("nested entry '" + list->Key() + "' has " + std::to_string(items->size()) +
                           " items, the game uses " + std::to_string(list->Size()) +
                           (few ? "; the others show their key names" : "; the extra ones are ignored"));
        }
        for (int i = 0; i < list->Size(); ++i) {
            const Json* item =
                i < static_cast<int>(items->size()) ? &(*items)[static_cast<size_t>(i)] : nullptr;
            if (item != nullptr) {
                loader.Fill(list->Item(i), item);
            }
        }
    }
    loader.ReportUnknown(nested, known, "nested");
    loader.ReportAbsent();

    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "simple" && it.key() != "nested") {
            loader.Problem("unknown section '" + it.key() + "' ignored");
        }
    }
    return loader.clean;
}
