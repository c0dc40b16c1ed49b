/*
 * Converts between the programs' byte strings and UTF-16 for Windows calls, and formats Windows
 * errors. Byte strings go through Decode, as UTF-8 when IsValidUtf8 accepts them and in the ANSI
 * code page otherwise; WidePath makes that choice for each part of a path separately. Utf8 and
 * Utf8Path convert the other way, and SystemMessage and Environment use Utf8 on text that Windows
 * returns.
 */
#include "platform/windows/wide_text.h"

#include <stdexcept>
#include <vector>

namespace qv::windows {
namespace {

// Two passes of MultiByteToWideChar: the first, with no buffer, returns the length in UTF-16
// units, and the second fills a string of that length.
std::wstring Decode(std::string_view bytes, UINT codePage) {
    if (bytes.empty()) return {};
    const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                        nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                          n);
    return wide;
}

}  // namespace

// The lead byte gives the sequence length, each continuation byte must be 10xxxxxx, and the
// decoded value must not be overlong, a surrogate or above 0x10FFFF. Examples: C0 80 decodes to 0,
// below the two-byte minimum 0x80; ED A0 80 gives 0xD800; F4 90 80 80 gives 0x110000. All three
// are rejected.
bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int more;
        uint32_t min;
        uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            more = 1, min = 0x80, code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            more = 2, min = 0x800, code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            more = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte is at i + more, so that index must be inside the text: a
        // two-byte lead as the final byte fails here.
        if (i + more >= bytes.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            code = code << 6 | (d & 0x3f);
        }
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += more + 1;
    }
    return true;
}

// The choice is made for the whole text, so a single invalid byte anywhere makes all of it ANSI.
std::wstring WideText(std::string_view text) {
    return Decode(text, IsValidUtf8(text) ? CP_UTF8 : CP_ACP);
}

// Splits at "/" or "\". For the last part end is npos, and substr clamps the length. For example,
// "C:/Music/a.mp3" becomes "C:\Music\a.mp3". Only drive-letter paths of 260 characters or more get
// the prefix; UNC and relative paths are left as they are.
std::wstring WidePath(const std::string& path) {
    std::wstring wide;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find_first_of("/\\", start);
        wide += WideText(std::string_view(path).substr(start, end - start));
        if (end == std::string::npos) break;
        wide += L'\\';
        start = end + 1;
    }
    const bool absolute = wide.size() > 2 && wide[1] == L':' && wide[2] == L'\\';
    if (absolute && wide.size() >= MAX_PATH) wide = L"\\\\?\\" + wide;
    return wide;
}

std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                          nullptr, nullptr);
    return bytes;
}

std::string Utf8Path(std::wstring_view path) {
    // Drops the long-path prefix that WidePath adds, so a path survives the round trip.
    if (path.substr(0, 4) == L"\\\\?\\") path.remove_prefix(4);
    std::string bytes = Utf8(path);
    for (char& c : bytes)
        if (c == '\\') c = '/';
    return bytes;
}

// FormatMessageW allocates the text, which is freed with LocalFree. A code with no text gives
// "error " and the number. Trailing newlines, spaces and periods are trimmed, so a message ending
// in ".\r\n" loses all three and can be followed by more text.
std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = n ? Utf8(std::wstring_view(text, n)) : "error " + std::to_string(error);
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

void ThrowSystemError(const std::string& what, const std::string& path, DWORD error) {
    throw std::runtime_error(what + " \"" + path + "\": " + SystemMessage(error));
}

// A buffer of 32768 wide characters. A result of zero (unset or empty) or one not below the buffer
// size (the size the function would need) gives "".
std::string Environment(const wchar_t* name) {
    std::vector<wchar_t> value(32768);
    const DWORD n = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 || n >= value.size()) return {};
    return Utf8(std::wstring_view(value.data(), n));
}

}  // namespace qv::windows
