#include "web/protocol.h"

#include <cstdio>
#include <utility>

namespace {

void AppendCodePoint(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr uint32_t Replacement = 0xFFFD;

// The bytes at the start of s that make one character: a well-formed UTF-8
// sequence (true), or what a browser's decoder replaces with one U+FFFD
// (false): a stray byte, or the start of a sequence up to the byte that
// breaks it. The ranges of the second byte keep out overlong forms,
// surrogates and code points past U+10FFFF.
std::pair<size_t, bool> NextCharacter(std::string_view s) {
    const auto within = [&](size_t i, unsigned lo, unsigned hi) {
        return i < s.size() && static_cast<unsigned char>(s[i]) >= lo &&
               static_cast<unsigned char>(s[i]) <= hi;
    };
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {1, true};
    size_t length = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return {1, false};
    }
    if (!within(1, lo, hi)) return {1, false};
    for (size_t i = 2; i < length; ++i) {
        if (!within(i, 0x80, 0xBF)) return {i, false};
    }
    return {length, true};
}

// A JSON string of UTF-8 text: quotes, backslashes and control characters
// escaped, stray bytes as U+FFFD. Bytes of a multi-byte sequence are all
// 0x80 or more, so escaping byte by byte never splits one.
void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char byte : ValidUtf8(utf8)) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += byte;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += byte;
        }
    }
    out += '"';
}

}  // namespace

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char c : latin1) AppendCodePoint(out, static_cast<unsigned char>(c));
    return out;
}

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto [length, wellFormed] = NextCharacter(bytes);
        if (wellFormed) {
            out.append(bytes.substr(0, length));
        } else {
            AppendCodePoint(out, Replacement);
        }
        bytes.remove_prefix(length);
    }
    return out;
}

void JsonObject::Key(std::string_view key) {
    if (!empty_) out_ += ',';
    empty_ = false;
    AppendJsonString(out_, key);
    out_ += ':';
}

JsonObject& JsonObject::Number(std::string_view key, int64_t value) {
    Key(key);
    out_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
    Key(key);
    out_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::String(std::string_view key, std::string_view utf8) {
    Key(key);
    AppendJsonString(out_, utf8);
    return *this;
}

void JsonArray::Next() {
    if (!empty_) out_ += ',';
    empty_ = false;
}

JsonArray& JsonArray::Number(int64_t value) {
    Next();
    out_ += std::to_string(value);
    return *this;
}

JsonArray& JsonArray::String(std::string_view utf8) {
    Next();
    AppendJsonString(out_, utf8);
    return *this;
}
