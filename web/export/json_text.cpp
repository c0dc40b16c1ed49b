/*
 * Text helpers for the web page export: JSON string literals that stay inert inside a script data
 * block, standard Base64, and media types taken from a picture's first bytes or a song's
 * extension. JsonString walks its input with Utf8Length, which either decodes one well-formed
 * UTF-8 sequence or reports 0 so the byte is taken on its own.
 */
#include <cstdio>
#include <string>

#include "web/export/page_export.h"

namespace qv::web {

namespace {

// Length of the UTF-8 sequence at s[i], or 0 when it is not valid there.
std::size_t Utf8Length(const std::string& s, std::size_t i, uint32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    // The lead byte sets the length: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4;
    // continuation bytes and 0xF8 up give 0. The size check rejects a sequence cut off at the end.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // 0x7F >> n keeps the lead byte's payload bits: 5 for two bytes, 4 for three, 3 for four.
    code = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), code points past 0x10FFFF and
    // surrogates.
    if (code < kMin[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

void AppendEscape(std::string& out, uint32_t unit) {
    char buffer[8];
    // Every unit passed here is at most 0xFFFF, so the six characters and the terminator fit.
    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(unit));
    out += buffer;
}

}  // namespace

std::string JsonString(const std::string& bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        uint32_t code = 0;
        std::size_t n = Utf8Length(bytes, i, code);
        if (n == 0) {  // not UTF-8: the byte as Latin-1
            code = static_cast<unsigned char>(bytes[i]);
            n = 1;
        }
        if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code < 0x20 || code == '<' || code == '>' || code == '&' || code == 0x2028 ||
                   code == 0x2029 || code >= 0x80) {
            if (code >= 0x10000) {
                AppendEscape(out, 0xD800 + ((code - 0x10000) >> 10));
                AppendEscape(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                AppendEscape(out, code);
            }
        } else {
            out += static_cast<char>(code);
        }
        i += n;
    }
    return out + "\"";
}

std::string Base64(const std::uint8_t* data, std::size_t size) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Exact output size: 4 bytes need (4 + 2) / 3 × 4 = 8 characters.
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes left over: two give three characters and one '=', one gives two characters
    // and '=='.
    if (i < size) {
        uint32_t v = uint32_t{data[i]} << 16;
        if (i + 1 < size) v |= uint32_t{data[i + 1]} << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string PictureType(const std::uint8_t* d, std::size_t n) {
    // Each test checks the length first, so short data is never read past its end.
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return "image/jpeg";
    if (n >= 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G') return "image/png";
    if (n >= 6 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F' && d[3] == '8') return "image/gif";
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return "image/bmp";
    return "application/octet-stream";
}

std::string SongType(const std::string& name) {
    // The extension keeps its dot; a name without one gives an empty extension and so the fallback
    // type. Only A–Z are lowered, so "song.MP3" gives ".mp3".
    std::string ext = name.substr(
        name.find_last_of('.') == std::string::npos ? name.size() : name.find_last_of('.'));
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == ".mp3") return "audio/mpeg";
    if (ext == ".wav") return "audio/wav";
    return "application/octet-stream";
}

}  // namespace qv::web
