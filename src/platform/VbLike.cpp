/*
 * Tests a text against a BASIC Like pattern in two steps. The pattern is first compiled into a
 * list of tokens or refused, then the tokens are run in order over the text while a row of flags
 * keeps each prefix length that can still match. Nothing backtracks and nothing is kept between
 * calls. Both strings are turned into UTF-32 first, so a character that takes two QChars counts as
 * one.
 */
#include "platform/VbLike.h"

#include <optional>
#include <vector>

namespace zcgl {

namespace {

// Only Char uses ch, and only List uses negated and ranges. AnyRun and Nothing take their own
// branches in VbLike and never reach matches().
struct Token {
    enum Kind { Char, AnyOne, AnyRun, Digit, List, Nothing };
    explicit Token(Kind k, char32_t c = 0) : kind(k), ch(c) {}

    Kind kind;
    char32_t ch;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool matches(char32_t c) const
    {
        switch (kind) {
        case Char: return c == ch;
        case AnyOne: return true;
        case Digit: return c >= U'0' && c <= U'9';
        case List: {
            bool in = false;
            for (const auto& [low, high] : ranges)
                in = in || (c >= low && c <= high);
            return in != negated;
        }
        default: return false;
        }
    }
};

// nullopt for a pattern BASIC refuses.
std::optional<std::vector<Token>> compile(const std::u32string& p)
{
    std::vector<Token> tokens;
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'?') {
            tokens.emplace_back(Token::AnyOne);
        } else if (c == U'*') {
            // Stars in a row mean the same as one, so "a**b" gives three tokens and saves a pass
            // over the text.
            if (tokens.empty() || tokens.back().kind != Token::AnyRun)
                tokens.emplace_back(Token::AnyRun);
        } else if (c == U'#') {
            tokens.emplace_back(Token::Digit);
        } else if (c == U'[') {
            // The first "]" after the bracket closes the list, so a list cannot hold "]" itself.
            const size_t close = p.find(U']', i + 1);
            if (close == std::u32string::npos)
                return std::nullopt;
            Token t(Token::List);
            size_t k = i + 1;
            if (k == close) {
                tokens.emplace_back(Token::Nothing);
                i = close;
                continue;
            }
            if (p[k] == U'!') {
                t.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                // A dash makes a range only with a character on both sides inside the brackets:
                // "[a-z]" is one range, "[a-]" is the two characters a and -.
                if (k + 2 < close && p[k + 1] == U'-') {
                    if (p[k + 2] < p[k])
                        return std::nullopt;
                    t.ranges.emplace_back(p[k], p[k + 2]);
                    k += 2;
                } else {
                    t.ranges.emplace_back(p[k], p[k]);
                }
            }
            tokens.push_back(std::move(t));
            i = close;
        } else {
            tokens.emplace_back(Token::Char, c);
        }
    }
    return tokens;
}

}  // namespace

bool VbLike(const QString& text, const QString& pattern)
{
    const auto tokens = compile(pattern.toStdU32String());
    if (!tokens)
        return false;
    const std::u32string s = text.toStdU32String();
    // reach[j]: the first j characters are matched by the tokens seen so far; one pass per
    // token keeps long texts and many stars linear in their product.
    std::vector<char> reach(s.size() + 1, 0), next(s.size() + 1);
    reach[0] = 1;
    for (const Token& t : *tokens) {
        std::fill(next.begin(), next.end(), 0);
        if (t.kind == Token::AnyRun) {
            bool open = false;
            // From the first reachable length on, all longer ones are reachable: 0,1,0,0 becomes
            // 0,1,1,1.
            for (size_t j = 0; j <= s.size(); ++j)
                next[j] = open = open || reach[j];
        } else if (t.kind == Token::Nothing) {
            // It takes up no character, so "a[]b" matches "ab".
            next = reach;
        } else {
            for (size_t j = 0; j < s.size(); ++j)
                if (reach[j] && t.matches(s[j]))
                    next[j + 1] = 1;
        }
        reach.swap(next);
    }
    return reach[s.size()] != 0;
}

}  // namespace zcgl
