/*
 * Decodes a form body in two stages: ParseFormBody cuts it at the separators, then passes each
 * name and value through DecodeFormComponent. Cutting comes first so that an escaped separator,
 * %26 or %3D, stays inside its value.
 */
#include "ScoreForm.h"

namespace zvs {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool DecodeFormComponent(const std::string& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: for %4 alone, i + 2 equals the size and fails,
            // while %41 gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= text.size()) return false;
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

bool ParseFormBody(const std::string& body, FormFields& fields) {
    fields.clear();
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string part = body.substr(start, end - start);
        // Empty parts, as in a=1&&b=2, are skipped. A part without = becomes a field with an empty
        // value.
        if (!part.empty()) {
            size_t eq = part.find('=');
            std::string name, value;
            if (!DecodeFormComponent(part.substr(0, eq), name) ||
                !DecodeFormComponent(eq == std::string::npos ? "" : part.substr(eq + 1), value)) {
                fields.clear();
                return false;
            }
            if (!name.empty()) fields[name] = value;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace zvs
