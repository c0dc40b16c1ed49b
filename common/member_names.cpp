#include "common/member_names.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace qv {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), Lower);
    return s;
}

bool ForbiddenCharacter(unsigned char c) {
    return c < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*' ||
           c == ':' || c == '\\' || c == '/';
}

// Windows takes the part before the first dot, less trailing spaces, as the
// device name ("nul.txt", "NUL .mp3"); the digits of COM and LPT include
// the superscripts 1, 2 and 3 (UTF-8 and Latin-1).
bool ReservedStem(const std::string& name) {
    std::string stem = LowerAscii(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
        if (stem == device) return true;
    if (stem.size() < 4 || (stem.compare(0, 3, "com") != 0 && stem.compare(0, 3, "lpt") != 0))
        return false;
    const std::string digit = stem.substr(3);
    if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') return true;
    for (const char* super : {"\xc2\xb9", "\xc2\xb2", "\xc2\xb3", "\xb9", "\xb2", "\xb3"})
        if (digit == super) return true;
    return false;
}

// UTF-16 units of the name read as UTF-8 (each byte one unit where it is
// not: the ANSI code pages need at most one unit a byte).
size_t Utf16Length(const std::string& name) {
    size_t units = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c & 0xc0) == 0x80) continue;  // continuation bytes
        units += (c & 0xf8) == 0xf0 ? 2 : 1;
    }
    return units;
}

}  // namespace

std::string WindowsNameProblem(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return "it names no file";
    if (name.find('\\') != std::string::npos) return "a backslash separates folders on Windows";
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return "it names a drive";
    if (name.find(':') != std::string::npos) return "a colon names an alternate data stream";
    for (unsigned char c : name)
        if (ForbiddenCharacter(c)) return "Windows forbids the character in file names";
    if (ReservedStem(name)) return "it is the name of a Windows device";
    if (name.back() == '.' || name.back() == ' ')
        return "Windows drops trailing dots and spaces from file names";
    if (Utf16Length(name) > 255 || name.size() > 255) return "it is longer than Windows allows";
    return "";
}

std::vector<std::string> WindowsSafeNames(const std::vector<std::string>& names) {
    std::vector<std::string> safe;
    std::set<std::string> taken;  // lower-case: Windows ignores case
    for (const std::string& name : names) {
        std::string s = name;
        if (!WindowsNameProblem(s).empty()) {
            for (char& c : s)
                if (ForbiddenCharacter(static_cast<unsigned char>(c))) c = '_';
            for (size_t i = s.size(); i > 0 && (s[i - 1] == '.' || s[i - 1] == ' '); --i)
                s[i - 1] = '_';
            if (s.empty()) s = "_";
            if (ReservedStem(s))
                s.insert(s.find('.') == std::string::npos ? s.size() : s.find('.'), "_");
            while (Utf16Length(s) > 240) s.erase(s.size() > 4 ? s.size() - 5 : 0, 1);
        }
        // Distinct where Windows ignores case: a number before the extension.
        std::string candidate = s;
        for (int n = 2; taken.count(LowerAscii(candidate)); ++n) {
            const size_t dot = s.rfind('.');
            candidate = dot == std::string::npos || dot == 0
                            ? s + " (" + std::to_string(n) + ")"
                            : s.substr(0, dot) + " (" + std::to_string(n) + ")" + s.substr(dot);
        }
        taken.insert(LowerAscii(candidate));
        safe.push_back(candidate);
    }
    return safe;
}

}  // namespace qv
