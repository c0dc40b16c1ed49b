/*
 * Rewrites mimeapps.list text line by line so that one type's default handler is set, while every
 * other line keeps its place and spelling. SetDefaultApplication tracks whether the scan is inside
 * [Default Applications] and replaces the first key line for the type. It drops later duplicates
 * of that line. When the type has no line, it appends the entry at the end of the section, or in a
 * new section.
 */
#include "platform/shell/mimeapps.h"

#include <sstream>
#include <vector>

namespace qv::shell {
namespace {

std::string Trimmed(const std::string& s) {
    // Carriage returns count as blanks, so files with CRLF line ends still match section names and
    // keys.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool IsKeyLine(const std::string& line, const std::string& key) {
    std::string t = Trimmed(line);
    if (t.compare(0, key.size(), key) != 0) return false;
    // After the key and any blanks there must be '='. For key text/plain, "text/plain = a;"
    // matches but "text/plainx=a;" does not.
    size_t rest = t.find_first_not_of(" \t", key.size());
    return rest != std::string::npos && t[rest] == '=';
}

}  // namespace

std::string SetDefaultApplication(const std::string& mimeappsText, const std::string& mimeType,
                                  const std::string& desktopId) {
    std::vector<std::string> lines;
    std::istringstream in(mimeappsText);
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    const std::string entry = mimeType + "=" + desktopId + ";";
    const std::string section = "[Default Applications]";
    std::vector<std::string> out;
    bool inSection = false, sectionSeen = false, written = false;
    for (const std::string& line : lines) {
        std::string t = Trimmed(line);
        if (!t.empty() && t.front() == '[') {
            // The scan is leaving the section without having seen the type, so the entry goes at
            // the section's end, before the next header.
            if (inSection && !written) {
                out.push_back(entry);
                written = true;
            }
            inSection = t == section;
            if (inSection) sectionSeen = true;
            out.push_back(line);
            continue;
        }
        if (inSection && IsKeyLine(line, mimeType)) {
            // Only the first line for the type is replaced; later lines for it are dropped.
            if (!written) out.push_back(entry);
            written = true;
            continue;
        }
        out.push_back(line);
    }
    if (!written) {
        // This is reached when the section is missing, or when it is last in the file and has no
        // line for the type. In the second case the entry simply follows the section's last line.
        if (!sectionSeen) {
            // A blank line separates the new section from existing content. An empty file gets
            // just the section and the entry.
            if (!out.empty() && !Trimmed(out.back()).empty()) out.push_back("");
            out.push_back(section);
        }
        out.push_back(entry);
    }
    std::string text;
    for (const std::string& line : out) text += line + "\n";
    return text;
}

}  // namespace qv::shell
