#pragma once
// Matching an error text whose details vary: "Bad.json: bad JSON: *line 2*".

#include <string>
#include <vector>

namespace eng::test {

// Whether `text` reads as `pattern`, where each '*' stands for some of the
// account that varies (a parser's message, a path): at least one character.
inline bool MatchesPattern(const std::string& text, const std::string& pattern) {
    std::vector<std::string> pieces{""};
    for (char ch : pattern) {
        if (ch == '*') {
            pieces.emplace_back();
        } else {
            pieces.back() += ch;
        }
    }
    if (pieces.size() == 1) return text == pattern;
    if (!text.starts_with(pieces.front())) return false;
    size_t at = pieces.front().size();
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        at = text.find(pieces[i], at);
        if (at == std::string::npos) return false;
        at += pieces[i].size();
    }
    return text.size() - at > pieces.back().size() && text.ends_with(pieces.back());
}

}  // namespace eng::test
