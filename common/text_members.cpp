/*
 * Converts between a package member's text and its lines, reads and writes such members as files,
 * and parses decimal integers. ReadTextLines reads the whole file through FileHandle under a size
 * cap and hands it to SplitLines; WriteTextLines joins with JoinLines and writes through
 * FileHandle. StrToInt and EffectNumberOfLine share the same ParseInt.
 */
#include "common/text_members.h"

#include <sys/stat.h>

#include <stdexcept>

#include "common/file_handle.h"

namespace qv {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR directly followed by LF is one break, so "a\r\nb" gives two lines, while "a\n\nb"
        // gives three with an empty middle one.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last break becomes the last line; empty text gives no lines at all.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::string text = JoinLines(lines);
    FileHandle out = FileHandle::Create(path);
    out.WriteAll(text.data(), text.size(), path);
    out.Close(path);
}

std::vector<std::string> ReadTextLines(const std::string& path) {
    constexpr size_t kLimit = 16 * 1024 * 1024;
    FileHandle in = FileHandle::OpenRead(path);
    std::string text;
    char buf[16 * 1024];
    while (size_t got = in.ReadSome(buf, sizeof buf, path)) {
        // The check comes before appending, so the text never grows past 16 MiB.
        if (text.size() + got > kLimit)
            throw std::runtime_error("\"" + path + "\" is too large for a text member");
        text.append(buf, got);
    }
    return SplitLines(text);
}

namespace {

std::optional<int32_t> ParseInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // A bare sign, or blanks alone, is not a number.
    if (i == s.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
        // The cap is INT32_MAX + 1, the magnitude of INT32_MIN, so "-2147483648" is accepted, and
        // int64_t cannot overflow on a long string of digits.
        if (value > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t StrToInt(const std::string& text) {
    if (auto v = ParseInt(text)) return *v;
    throw std::runtime_error("'" + text + "' is not a valid integer value");
}

std::optional<int32_t> EffectNumberOfLine(const std::string& line) {
    // With no '.', find gives npos and the whole line is parsed.
    return ParseInt(std::string_view(line).substr(0, line.find('.')));
}

}  // namespace qv
