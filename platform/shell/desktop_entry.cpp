/*
 * Builds the texts of the association files: a desktop entry whose Exec key starts the program on
 * one file, and a shared-mime-info package that maps a glob to a type. ExecArgument applies three
 * encodings in a fixed order: '%' doubled for field codes, then Exec quoting, then string-value
 * escaping. A launcher that undoes them in reverse order gets the path back unchanged.
 */
#include "platform/shell/desktop_entry.h"

#include <string_view>

namespace qv::shell {
namespace {

bool NeedsQuoting(const std::string& arg) {
    // Any of these characters makes the path quoted. An empty path is quoted too, so it stays one
    // empty argument.
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    return arg.empty() || arg.find_first_of(kReserved) != std::string::npos;
}

// The string-value escapes of a desktop entry (applied after the Exec quoting).
std::string EscapeStringValue(const std::string& text) {
    std::string out;
    // Only these four characters are escaped; all other bytes, UTF-8 included, pass through
    // unchanged.
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // Attributes here are double-quoted, so the apostrophe needs no escape.
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string ExecArgument(const std::string& programPath) {
    std::string arg;
    for (char c : programPath) {
        if (c == '%')
            arg += "%%";
        else
            arg += c;
    }
    // For example, "/opt/my app/q%1" becomes "/opt/my app/q%%1" and then, because of its blank, is
    // wrapped in double quotes. The test looks at the original path, which has the same reserved
    // characters since '%' is not among them.
    if (NeedsQuoting(programPath)) {
        std::string quoted = "\"";
        for (char c : arg) {
            // Inside double quotes these four characters still have a meaning, so each gets a
            // backslash. EscapeStringValue then doubles that backslash, so the path /a$b appears
            // in the file as "/a\\$b" with its quotes.
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        quoted += '"';
        arg = quoted;
    }
    return EscapeStringValue(arg);
}

std::string DesktopEntryText(const std::string& programPath, const std::string& iconPath,
                             const std::string& mimeType) {
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=Quorvane 2\n";
    text += "Comment=Create slideshows of pictures and music\n";
    // The path argument comes before %f, which the launcher replaces with the single file being
    // opened.
    text += "Exec=" + ExecArgument(programPath) + " %f\n";
    if (!iconPath.empty()) text += "Icon=" + EscapeStringValue(iconPath) + "\n";
    // The type list ends with a semicolon, as desktop entry lists do.
    text += "MimeType=" + mimeType + ";\n";
    text += "Terminal=false\n";
    text += "Categories=Graphics;Photography;\n";
    return text;
}

std::string MimePackageText(const std::string& mimeType, const std::string& extension) {
    std::string text;
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += "  <mime-type type=\"" + XmlEscape(mimeType) + "\">\n";
    text += "    <comment>Quorvane slideshow</comment>\n";
    text += "    <glob pattern=\"*." + XmlEscape(extension) + "\"/>\n";
    text += "  </mime-type>\n";
    text += "</mime-info>\n";
    return text;
}

}  // namespace qv::shell
