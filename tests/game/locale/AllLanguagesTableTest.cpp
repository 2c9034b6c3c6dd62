// The shipped string table: complete, consistent across languages, and true to the given texts.
#include "locale/AllLanguages.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The checks run against the static string table in AllLanguages, which the fixture reloads from
// the shipped file before each test. AllMessages flattens simple entries and list items into one
// sequence, and the other helpers reduce a text to something comparable: its tags, its count of a
// substring, its lone question marks or its code points. Languages are addressed by index from 0
// to 10, with English at 0 as the reference the others are measured against. The later tests
// compare chosen texts, the invite bonus and the language lists with literal values, so an edit to
// those texts in the table needs the same edit here.
const std::string tablePath = std::string(ZV_CONTENT_DIR) + "/strings/strings.json";

// Loads the shipped table once per test and checks it loads without a single complaint.
class StringTable : public testing::Test {
  protected:
    // The capture is closed before the first assertion, so a failed load can print what was
    // logged. An ASSERT that fails in SetUp also keeps the test body from running on a half-filled
    // table.
    void SetUp() override {
        testing::internal::CaptureStderr();
        const bool clean = AllLanguages::Load(tablePath);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(clean) << log;
        // Load's answer alone isn't enough: a line logged by a load that still returns true fails
        // here too.
        ASSERT_EQ(log, "");
    }
};

// Every message of the table, simple and nested, with a readable name.
std::vector<std::pair<std::string, const Texts*>> AllMessages() {
    // The pointers lead to the table's own entries, not to copies. List items come after all
    // simple entries and are named by their own key, which carries the position, as in
    // "heroInfoHero[4]".
    std::vector<std::pair<std::string, const Texts*>> all;
    for (const Texts* texts : AllLanguages::SimpleEntries()) {
        all.emplace_back(texts->Key(), texts);
    }
    for (const TextsList* list : AllLanguages::NestedEntries()) {
        for (int i = 0; i < list->Size(); ++i) {
            all.emplace_back((*list)[i].Key(), &(*list)[i]);
        }
    }
    return all;
}

// The colour tags of a text, in order.
std::vector<std::string> Tags(const std::string& text) {
    // Matches from "<" to the nearest ">", so "<color=green>Stela</color>" gives "<color=green>"
    // and "</color>". It is static because building a regex is costly and this runs for every
    // message in every language.
    static const std::regex tag("<[^>]*>");
    std::vector<std::string> tags;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
        tags.push_back(it->str());
    }
    return tags;
}

// How often `needle` occurs in `text`.
int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    // The search resumes behind the last hit, so matches never overlap. The needle must not be
    // empty, since the position would then stop advancing.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) {
        ++n;
    }
    return n;
}

// How many words of a text are the number placeholder "?" on its own.
int Placeholders(const std::string& text) {
    std::istringstream words(text);
    int n = 0;
    // Splitting at whitespace keeps ordinary question marks out of the count: "WIN ? TIMES" has
    // one placeholder, while "what about you?" has none because its last word is "you?".
    for (std::string word; words >> word;) {
        n += word == "?" ? 1 : 0;
    }
    return n;
}

// The Unicode code points of a UTF-8 text.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, otherwise four.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For the bytes D0 96 the lead leaves 0x10, and adding the six low bits of
        // 96 gives 0x10 << 6 | 0x16 = 0x416, a Cyrillic letter.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        // The second condition stops at the end of the string, so a sequence cut short is never
        // read past its end.
        for (int k = 1; k < length && i + static_cast<size_t>(k) < text.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        }
        points.push_back(point);
        i += static_cast<size_t>(length);
    }
    return points;
}

}  // namespace

TEST_F(StringTable, HasEveryEntryOnceWithTheGameItemCounts) {
    // Adding or removing a simple entry means changing this number as well.
    EXPECT_EQ(AllLanguages::SimpleEntries().size(), 158u);
    std::set<std::string> keys;
    for (const Texts* texts : AllLanguages::SimpleEntries()) {
        // insert reports false when the key is already in the set, which is how a key registered
        // twice shows up.
        EXPECT_TRUE(keys.insert(texts->Key()).second) << "duplicate " << texts->Key();
    }
    ASSERT_EQ(AllLanguages::NestedEntries().size(), 4u);
    EXPECT_EQ(AllLanguages::heroInfoHero.Size(), 7);
    EXPECT_EQ(AllLanguages::heroInfoHoverboard.Size(), 10);
    EXPECT_EQ(AllLanguages::otherNameItemBonus.Size(), 5);
    EXPECT_EQ(AllLanguages::otherInfoItemBonus.Size(), 5);
}

TEST_F(StringTable, EveryLanguageKeepsTheTagsLineBreaksAndPlaceholdersOfEnglish) {
    for (const auto& [name, texts] : AllMessages()) {
        // English is also compared with itself in the loop below; that costs nothing and still
        // gives it the checks for empty text, key name and leftover tokens.
        const std::string& english = (*texts)[0];
        for (int lang = 0; lang < AllLanguages::countLanguage; ++lang) {
            const std::string& text = (*texts)[lang];
            const std::string where = name + " in " + AllLanguages::listLangShort[static_cast<size_t>(lang)];
            EXPECT_FALSE(text.empty()) << where;
            // A missing text reads as its key name, which is not empty, so the check above would
            // let it through.
            EXPECT_NE(text, texts->Key()) << where << " shows its key name";
            // The tags are compared as ordered lists, so a translation that swaps two tags or
            // changes a colour fails even if the number of tags is right.
            EXPECT_EQ(Tags(text), Tags(english)) << where << ": " << text;
            EXPECT_EQ(Count(text, "\n"), Count(english, "\n")) << where << ": " << text;
            EXPECT_EQ(Placeholders(text), Placeholders(english)) << where << ": " << text;
            // These tokens must not survive loading, or the player would see them in braces.
            EXPECT_EQ(text.find("{gameName}"), std::string::npos) << where;
            EXPECT_EQ(text.find("{coins}"), std::string::npos) << where;
        }
    }
}

TEST_F(StringTable, NonLatinLanguagesAreWrittenInTheirOwnScript) {
    struct Script {
        int lang;
        char32_t first, last;    // a block of the script's letters
        char32_t first2, last2;  // a second block (kana beside the ideographs, ...)
    };
    // A script with a single block repeats it as the second range, so one condition serves all
    // rows. The first number of a row is the language index.
    const Script scripts[] = {
        {1, 0x0400, 0x04FF, 0x0400, 0x04FF},  // RU: Cyrillic
        {6, 0x0600, 0x06FF, 0x0600, 0x06FF},  // SA: Arabic
        {7, 0x3040, 0x30FF, 0x4E00, 0x9FFF},  // JP: kana or kanji
        {8, 0xAC00, 0xD7A3, 0xAC00, 0xD7A3},  // KR: Hangul syllables
        {9, 0x4E00, 0x9FFF, 0x4E00, 0x9FFF},  // CN: ideographs
    };
    // Texts that stay in Latin letters on purpose: the share texts are English up to Vietnamese, and
    // the title is the product name.
    const std::set<std::string> latinEverywhere = {"menuInforStart", "menuInforEnd", "menuInforDetail",
                                                   "notifiTitle"};
    // Each pair exempts one message in one language only; the same message must still use the
    // native script in the other four.
    const std::set<std::pair<std::string, int>> latinHere = {{"playBonusButton", 7}, {"menuBGMusic", 7}};
    for (const auto& [name, texts] : AllMessages()) {
        if (latinEverywhere.count(name) != 0) {
            continue;
        }
        for (const Script& script : scripts) {
            if (latinHere.count({name, script.lang}) != 0) {
                continue;
            }
            // One letter of the script is enough, so a translation may keep Latin names, digits
            // and tags. Only a text without any such letter counts as untranslated.
            bool found = false;
            for (char32_t point : CodePoints((*texts)[script.lang])) {
                found = found || (point >= script.first && point <= script.last) ||
                        (point >= script.first2 && point <= script.last2);
            }
            EXPECT_TRUE(found) << name << " in "
                               << AllLanguages::listLangShort[static_cast<size_t>(script.lang)]
                               << " is not translated: " << (*texts)[script.lang];
        }
    }
}

TEST_F(StringTable, GivenTextsStandAsWritten) {
    // Used only to label failures; the order must follow the language indexes.
    const std::vector<std::string> all = {"EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"};
    struct Row {
        const Texts& texts;
        std::vector<std::string> expected;  // all eleven languages
    };
    // The position within each list is the language index, so all eleven texts must be given, in
    // the order of the codes above. The loop below reads expected[lang] without a bounds check.
    const Row rows[] = {
        {AllLanguages::menuApply,
         {"Apply", "Применить", "Appliquer", "Bewerben", "Aplicar", "Aplique", "تطبيق", "はい", "대다",
          "申请", "Xác nhận"}},
        {AllLanguages::menuCancel,
         {"Cancel", "Отмена", "Annuler", "Absagen", "Cancelar", "Cancelar", "إلغاء", "いいえ", "취소", "取消",
          "Hủy bỏ"}},
        {AllLanguages::heroSelected,
         {"SELECTED", "ВЫБРАНО", "CHOISI", "AUSGEWÄHLT", "ESCOGIDO", "SELECIONADO", "مختارة", "選択された",
          "선택된", "选定", "ĐÃ CHỌN"}},
        {AllLanguages::heroUnlocked,
         {"UNLOCKED", "РАЗБЛОКИРОВАН", "OUVRIR", "ÖFFNEN", "ABIERTO", "ABERTO", "مفتوحة", "アンロック",
          "잠금 해제 됨", "未锁定", "ĐÃ MUA"}},
        {AllLanguages::heroNotEnough,
         {"NOT ENOUGH", "НЕ ДОСТАТОЧНО", "PAS ASSEZ", "NICHT GENUG", "NO BASTA", "NÃO BASTANTE", "ليس كافي",
          "十分ではない", "충분하지 않은", "不够", "KHÔNG ĐỦ"}},
        {AllLanguages::playWinXTimes,
         {"WIN ? TIMES", "ВЫИГРАТЬ ? РАЗ", "GAGNER ? FOIS", "GEWINNE ? MAL", "GANA ? VECES", "GANHE ? VEZES",
          "الفوز ? مرات", "? 回勝つ", "? 번 우승", "赢 ? 次", "THẮNG ? LẦN"}},
    };
    for (const Row& row : rows) {
        for (int lang = 0; lang < AllLanguages::countLanguage; ++lang) {
            EXPECT_EQ(row.texts[lang], row.expected[static_cast<size_t>(lang)])
                << row.texts.Key() << " in " << all[static_cast<size_t>(lang)];
        }
    }

    struct Sample {
        const Texts& texts;
        int lang;
        std::string expected;
    };
    // Spot checks of one language each, for texts with line breaks, colour tags or inserted
    // values. They are compared in full, spelling and punctuation included.
    const Sample samples[] = {
        {AllLanguages::menuCompititor, 0, "COMPETITOR\n(Need to reset)"},
        {AllLanguages::menuNoteShare, 0,
         "Share this game with your friends on your Facebook page to unlock <color=green>Stela</color> for "
         "free."},
        {AllLanguages::playUseHoverboard, 0, "Double tap to\nuse <color=lime>HOVERBOARD</color>"},
        {AllLanguages::shopDetailChestbox, 0,
         "It is a mystery gift box, with ramdom prizes inside, such as, coins, keys, hoverboards and more."},
        {AllLanguages::menuInforStart, 3, "I scored"},
        {AllLanguages::menuInforStart, 10, "Toi dat duoc"},
        {AllLanguages::menuInforDetail, 0, "Zorvane is a fun, addicting, endless running game."},
        {AllLanguages::menuInforDetail, 10, "Zorvane rat vui. hap dan, mot the loai tro choi chay vo han."},
        {AllLanguages::menuInforEnd, 9, "points, in Zorvane, what about you?"},
        {AllLanguages::menuInforEnd, 10, "diem, trong tro choi Zorvane, con ban thi sao?"},
        {AllLanguages::menuNoteInvite, 0,
         "Send out invitations to your friends <color=green>(300 coins/ friend)</color>. The more friends "
         "you invite, the more coins you will get."},
        {AllLanguages::heroInfoHero[4], 0,
         "Name: Runubis\nOrigin Egypt\nHeight: 150 cm\nWeight: 48 kg\nHobbies: Mystical Adventures"},
        {AllLanguages::heroInfoHoverboard[7], 0,
         "Gold Wings of Horus\nLength: 80 cm\nWidth: 28 cm\nWeight: 0.5 kg"},
        {AllLanguages::otherInfoItemBonus[2], 0, "Double-click to use when you are running."},
    };
    for (const Sample& sample : samples) {
        EXPECT_EQ(sample.texts[sample.lang], sample.expected)
            << sample.texts.Key() << " in " << all[static_cast<size_t>(sample.lang)];
    }
    // The title has to be identical in every language, which is also why the script test exempts
    // it.
    for (int lang = 0; lang < AllLanguages::countLanguage; ++lang) {
        EXPECT_EQ(AllLanguages::notifiTitle[lang], "Zorvane");
    }
}

TEST_F(StringTable, InviteNoteCarriesTheBonusInEveryLanguage) {
    for (int lang = 0; lang < AllLanguages::countLanguage; ++lang) {
        EXPECT_NE(AllLanguages::menuNoteInvite[lang].find("300"), std::string::npos) << lang;
    }
    // SetUp loaded the table without a bonus argument, which gives 300. Here 450 is passed, and
    // the old number must be gone from each text, so a 300 written into a translation by hand is
    // caught. The next SetUp brings the default back.
    ASSERT_TRUE(AllLanguages::Load(tablePath, 450));
    for (int lang = 0; lang < AllLanguages::countLanguage; ++lang) {
        const std::string& text = AllLanguages::menuNoteInvite[lang];
        EXPECT_NE(text.find("450"), std::string::npos) << text;
        EXPECT_EQ(text.find("300"), std::string::npos) << text;
    }
}

TEST_F(StringTable, LanguageListMatchesTheProfileCodes) {
    // Each language is named in its own script, and the position in the array is the index used to
    // read a text.
    const std::array<std::string, 11> names = {"English", "Русский",   "Français",  "Deutsche",
                                               "Español", "Português", "عربى",      "日本語",
                                               "한국어",  "中文",      "Tiếng Việt"};
    EXPECT_EQ(AllLanguages::listLanguage, names);
    // The lookup is exact: lower-case "en", the empty code and the unlisted "US" all give -1
    // instead of falling back to English.
    const std::pair<const char*, int> codes[] = {{"EN", 0},  {"RU", 1},  {"SA", 6}, {"JP", 7}, {"CN", 9},
                                                 {"VN", 10}, {"US", -1}, {"", -1},  {"en", -1}};
    for (const auto& [code, index] : codes) {
        EXPECT_EQ(AllLanguages::IndexOfShort(code), index) << code;
    }
    // These arrays run parallel to the language index, so a new language needs an entry in each
    // one.
    for (int lang = 0; lang < AllLanguages::countLanguage; ++lang) {
        EXPECT_TRUE(AllLanguages::listSupport[static_cast<size_t>(lang)]);
        EXPECT_FALSE(AllLanguages::listIconLang[static_cast<size_t>(lang)].empty());
        EXPECT_FALSE(AllLanguages::listFontLangA[static_cast<size_t>(lang)].empty());
        EXPECT_FALSE(AllLanguages::listFontLangB[static_cast<size_t>(lang)].empty());
    }
    EXPECT_EQ(AllLanguages::listFontLangB[6], "Noto Sans Arabic");
    EXPECT_EQ(AllLanguages::listFontLangB[7], "Noto Sans CJK JP");
}
