/*
 * Reads and writes the slides member. ParseSlideLines checks the header, takes an optional
 * auto-motion seed and parses each picture line with ParseSlideSettings, recording an error for
 * each bad line instead of stopping. Each SlideLine keeps the bytes it was read from and the
 * settings they gave, so SlideMemberLines writes an unchanged line back as it was and reformats
 * only edited lines through FormatSlideSettings. FormatTenths and FormatFraction are the writing
 * side of ViewTenths and Fraction.
 */
#include "common/slide_settings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <stdexcept>

namespace qv {
namespace {

// The effect catalogue's size; common/ does not link the effects.
constexpr int32_t kLastEffect = 212;
// Prefix of the optional second line; IsAutoMotionLine and SlideMemberLines build "auto-motion="
// from it.
constexpr const char* kAutoMotionKey = "auto-motion";

// Splits at space characters only, so runs of spaces, and leading or trailing ones, give no empty
// fields; a tab stays inside a field. "a  b " gives "a" and "b".
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Every parse failure goes through here; the message starts with the whole quoted field, and
// ParseSlideLines puts the line number before it.
[[noreturn]] void Bad(const std::string& field, const std::string& why) {
    throw std::runtime_error("\"" + field + "\" " + why);
}

// The empty string counts as no number, so "effect=" or "view=" is refused rather than read as
// zero.
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Leading zeros are accepted ("0250" is 250), but no sign or blanks. The nine-digit cap keeps atol
// and the int32_t cast in range before the min and max test, so "99999999999" fails as too long.
int32_t WholeNumber(const std::string& field, const std::string& value, int32_t min, int32_t max,
                    const char* what) {
    if (!AllDigits(value) || value.size() > 9 || std::atol(value.c_str()) < min ||
        std::atol(value.c_str()) > max)
        Bad(field, std::string("is not ") + what + " (" + std::to_string(min) + " to " +
                       std::to_string(max) + ")");
    return static_cast<int32_t>(std::atol(value.c_str()));
}

// Seconds with a decimal point, in whole tenths ("2", "2.5", "2.50").
int32_t ViewTenths(const std::string& field, const std::string& value) {
    // Traced: "2.50" gives whole "2" and part "50"; every digit after the first of part must be
    // zero, so tenths is 2*10+5 = 25. "2.55", "2." (empty part), ".5" (empty whole) and "-1" are
    // refused; "2" has no dot and gives 20.
    const size_t dot = value.find('.');
    const std::string whole = value.substr(0, dot);
    const std::string part = dot == std::string::npos ? "" : value.substr(dot + 1);
    const char* why = "is not a view time in tenths of a second (0.5 to 100)";
    // At most four whole digits keep the product within int32_t before the range test against 5 to
    // 1000.
    if (!AllDigits(whole) || whole.size() > 4 || (dot != std::string::npos && !AllDigits(part)))
        Bad(field, why);
    for (size_t i = 1; i < part.size(); ++i)
        if (part[i] != '0') Bad(field, why);
    const int32_t tenths = std::atoi(whole.c_str()) * 10 + (part.empty() ? 0 : part[0] - '0');
    if (tenths < kMinSlideViewTenths || tenths > kMaxSlideViewTenths) Bad(field, why);
    return tenths;
}

// Only digits and dots pass, so x, y, w and h are never negative and the lower edge needs no test
// of its own.
double Fraction(const std::string& field, const std::string& text) {
    // Plain decimals only: no sign, exponent, "inf" or "nan".
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '.')
            Bad(field, "has \"" + text + "\" where a fraction belongs");
    }
    // strtod stops at a second dot, so "0.5.1" leaves end on "." and is refused; "." alone has no
    // digit and is refused too. "1.5" fails the test against 1, while "1" and "1.0" pass.
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (!digit || *end != '\0' || v > 1.0) Bad(field, "has \"" + text + "\" where a fraction belongs");
    return v;
}

// Reads "x,y,w,h" as four fractions, then checks that the frame is not empty and lies within the
// picture.
FrameRect Rect(const std::string& field, const std::string& text) {
    double v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        // The first three pieces must end at a comma and the fourth must have none: "0,0,1" fails
        // at the third piece, which has no comma, and "0,0,1,1,1" fails because the fourth piece
        // finds one.
        if ((i < 3) != (comma != std::string::npos)) Bad(field, "needs x,y,w,h>x,y,w,h");
        v[i] = Fraction(field, text.substr(start, i < 3 ? comma - start : std::string::npos));
        start = comma + 1;
    }
    const FrameRect r{v[0], v[1], v[2], v[3]};
    // A tolerance so that a frame whose x plus w should be exactly 1 is not refused for the
    // rounding of the sum.
    constexpr double kSlack = 1e-9;
    if (r.w <= 0 || r.h <= 0 || r.x + r.w > 1 + kSlack || r.y + r.h > 1 + kSlack)
        Bad(field, "has a frame that is empty or leaves the picture");
    return r;
}

// Splits at the first '>'; any further '>' reaches Fraction with the end rectangle and is refused
// there.
Motion MotionOf(const std::string& field, const std::string& value) {
    const size_t arrow = value.find('>');
    if (arrow == std::string::npos) Bad(field, "needs x,y,w,h>x,y,w,h");
    return Motion{Rect(field, value.substr(0, arrow)), Rect(field, value.substr(arrow + 1))};
}

std::string RectText(const FrameRect& r) {
    return FormatFraction(r.x) + "," + FormatFraction(r.y) + "," + FormatFraction(r.w) + "," +
           FormatFraction(r.h);
}

// rfind from position 0 is a prefix test: true only when the line starts with "auto-motion=".
bool IsAutoMotionLine(const std::string& line) {
    return line.rfind(std::string(kAutoMotionKey) + "=", 0) == 0;
}

}  // namespace

// 25 gives "2.5" and 20 gives "2" with no ".0", the forms ViewTenths reads back.
std::string FormatTenths(int32_t tenths) {
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10) {
        text += '.';
        text += std::to_string(tenths % 10);
    }
    return text;
}

std::string FormatFraction(double value) {
    // Negative zero reads back as zero; the reader takes no sign.
    if (value == 0) return "0";
    char buf[96];
    // Tries 1 to 17 significant digits and keeps the first text that parses back to the same
    // double; 17 digits always round-trip a double. 0.5 stops at one digit with "0.5".
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    // %g switches to exponent form for small magnitudes, so 0.00001 prints as "1e-05", which
    // Fraction refuses; such values fall through to the fixed-point loop, which gives "0.00001" at
    // five digits.
    if (!std::strchr(buf, 'e')) return buf;
    // The reader takes plain decimals only: a tiny fraction (an edge dragged
    // to within a hair of the picture's side) is written without exponent,
    // with the fewest digits that read back as the value.
    for (int digits = 1; digits <= 80; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, value);
        if (std::strtod(buf, nullptr) == value) return buf;
    }
    return "0";  // below any pixel of any picture
}

// Fields go out in a fixed order (view, effect, duration, motion, ease) whatever order they were
// read in, then the unknown fields as read; empty settings give an empty line.
std::string FormatSlideSettings(const SlideSettings& s) {
    std::vector<std::string> fields;
    if (s.viewTenths) fields.push_back("view=" + FormatTenths(*s.viewTenths));
    if (s.effect) fields.push_back("effect=" + std::to_string(*s.effect));
    if (s.durationMs) fields.push_back("duration=" + std::to_string(*s.durationMs));
    if (s.motion) fields.push_back("motion=" + RectText(s.motion->start) + ">" + RectText(s.motion->end));
    if (s.ease) fields.push_back(std::string("ease=") + (*s.ease == Ease::kSmooth ? "smooth" : "linear"));
    // Unknown fields are written back unchanged, so keys this code does not know survive an edit
    // of the line.
    for (const std::string& f : s.unknownFields) fields.push_back(f);
    std::string line;
    for (const std::string& f : fields) line += (line.empty() ? "" : " ") + f;
    return line;
}

// The first faulty field throws, so no partial settings are ever returned.
SlideSettings ParseSlideSettings(const std::string& line) {
    SlideSettings s;
    std::vector<std::string> seen;
    for (const std::string& field : SplitFields(line)) {
        const size_t eq = field.find('=');
        // A field needs '=' and a non-empty key; the value may be empty and may itself contain
        // '=', since only the first one splits.
        if (eq == std::string::npos || eq == 0) Bad(field, "is not a key=value field");
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        // Every key may appear once, unknown keys included: "view=2 view=3" and "x=1 x=2" both
        // throw.
        for (const std::string& k : seen)
            if (k == key) Bad(field, "repeats the key \"" + key + "\"");
        seen.push_back(key);
        if (key == "view")
            s.viewTenths = ViewTenths(field, value);
        else if (key == "effect")
            s.effect = WholeNumber(field, value, 1, kLastEffect, "an effect number");
        else if (key == "duration")
            s.durationMs = WholeNumber(field, value, 250, 10000, "a transition duration in ms");
        else if (key == "motion")
            s.motion = MotionOf(field, value);
        else if (key == "ease") {
            if (value != "linear" && value != "smooth") Bad(field, "is not linear or smooth");
            s.ease = value == "smooth" ? Ease::kSmooth : Ease::kLinear;
        } else
            s.unknownFields.push_back(field);
    }
    return s;
}

// A picture past the end of the list has no line, which means "as the show".
SlideSettings SlideSettingsList::At(size_t index) const {
    return index < slides.size() ? slides[index].settings : SlideSettings{};
}

void SlideSettingsList::Set(size_t index, SlideSettings settings) {
    if (index >= slides.size()) {
        // Setting "as the show" past the end does nothing, so the list grows only for real
        // settings.
        if (settings == SlideSettings{}) return;
        // Lines padded in between get no read text and default settings, so SlideMemberLines
        // writes them as empty lines: with two lines, Set(4, s) adds empty lines at indices 2 and
        // 3.
        slides.resize(index + 1);
    }
    slides[index].settings = std::move(settings);
}

bool SlideSettingsList::NeedsMember() const {
    if (autoMotionSeed) return true;
    // A line read with non-empty text counts even with default settings: a line that failed to
    // parse keeps its text, and the member must be written to keep it.
    for (const SlideLine& line : slides)
        if (line.settings != SlideSettings{} || (line.readText && !line.readText->empty()))
            return true;
    return false;
}

// Every bad picture line is reported and reading goes on; only a wrong or missing header ends it,
// with no lines taken.
SlideSettingsReading ParseSlideLines(const std::vector<std::string>& lines) {
    SlideSettingsReading reading;
    auto error = [&](size_t index, const std::string& why) {
        reading.errors.push_back(std::string(kSlidesFile) + " line " + std::to_string(index + 1) +
                                 ": " + why);
    };
    if (lines.empty() || lines[0] != kSlidesHeader) {
        error(0, "the first line is not \"" + std::string(kSlidesHeader) + "\"");
        return reading;
    }
    size_t i = 1;
    // Only the line right after the header is taken as the seed line; the loop below refuses one
    // met later.
    if (i < lines.size() && IsAutoMotionLine(lines[i])) {
        const std::string value = lines[i].substr(std::string(kAutoMotionKey).size() + 1);
        // At most ten digits keep strtoull from overflowing before the UINT32_MAX test. A bad seed
        // leaves the seed unset but still keeps its text.
        if (AllDigits(value) && value.size() <= 10 && std::strtoull(value.c_str(), nullptr, 10) <= UINT32_MAX)
            reading.list.autoMotionSeed = static_cast<uint32_t>(std::strtoull(value.c_str(), nullptr, 10));
        else
            error(i, "\"" + lines[i] + "\" does not give a seed from 0 to 4294967295");
        reading.list.autoMotionText = lines[i];
        ++i;
    }
    // Each remaining line becomes one picture in order, readable or not, so later pictures keep
    // their positions.
    for (; i < lines.size(); ++i) {
        SlideLine line;
        line.readText = lines[i];
        try {
            if (IsAutoMotionLine(lines[i]))
                throw std::runtime_error("auto-motion must come before the picture lines");
            // settings is assigned only on success, so a failed line keeps default settings equal
            // to its readSettings, and SlideMemberLines writes its read text back unchanged.
            line.settings = ParseSlideSettings(lines[i]);
        } catch (const std::exception& e) {
            // The picture plays as the show; its line is kept as it was.
            error(i, e.what());
        }
        // The settings the bytes gave, compared later by SlideMemberLines to tell an edited line
        // from an untouched one.
        line.readSettings = line.settings;
        reading.list.slides.push_back(std::move(line));
    }
    return reading;
}

// The header is always written, the seed line only while a seed is set, so a seed line that could
// not be read is dropped.
std::vector<std::string> SlideMemberLines(const SlideSettingsList& list) {
    std::vector<std::string> lines{kSlidesHeader};
    if (list.autoMotionSeed) {
        const std::string text = std::string(kAutoMotionKey) + "=" + std::to_string(*list.autoMotionSeed);
        // The read seed line is reused while it still parses to the current seed:
        // "auto-motion=007" stays as read while the seed is 7, and becomes "auto-motion=8" once
        // the seed is 8.
        const bool unchanged = list.autoMotionText &&
                               ParseSlideLines({kSlidesHeader, *list.autoMotionText}).list.autoMotionSeed ==
                                   list.autoMotionSeed;
        lines.push_back(unchanged ? *list.autoMotionText : text);
    }
    // Untouched lines keep their exact bytes; edited lines and lines never read are formatted
    // afresh.
    for (const SlideLine& line : list.slides)
        lines.push_back(line.readText && line.settings == line.readSettings
                            ? *line.readText
                            : FormatSlideSettings(line.settings));
    return lines;
}

}  // namespace qv
