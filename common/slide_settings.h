#pragma once
// Each time-line picture's own settings and the package member that holds
// them, "Slides.txt": UTF-8 text with CR LF line ends, first line
// "Quorvane slides 1", then an optional "auto-motion=SEED" line, then one
// line per picture in time-line order made of space-separated key=value
// fields (view, effect, duration, motion, ease). A missing key means "as
// the show"; unknown keys are kept and ignored.
//
// Lines read from a package keep their bytes: a picture whose settings were
// not changed writes its line back exactly as it was read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

inline constexpr const char* kSlidesFile = "Slides.txt";
inline constexpr const char* kSlidesHeader = "Quorvane slides 1";

inline constexpr int32_t kMinSlideViewTenths = 5, kMaxSlideViewTenths = 1000;

// A rectangle of a picture in fractions of its width and height.
struct FrameRect {
    double x = 0, y = 0, w = 1, h = 1;
    bool operator==(const FrameRect&) const = default;
};

enum class Ease { kLinear, kSmooth };

struct Motion {
    FrameRect start, end;
    bool operator==(const Motion&) const = default;
};

struct SlideSettings {
    std::optional<int32_t> viewTenths;  // 5 to 1000
    std::optional<int32_t> effect;      // 1 to the catalogue's size
    std::optional<int32_t> durationMs;  // 250 to 10000
    std::optional<Motion> motion;
    std::optional<Ease> ease;
    std::vector<std::string> unknownFields;  // "key=value", in reading order

    bool HasOwnSettings() const { return viewTenths || effect || durationMs || motion || ease; }
    bool operator==(const SlideSettings&) const = default;
};

// One picture line: its settings and, once read from a package, the line's
// bytes with the settings they gave.
struct SlideLine {
    SlideSettings settings;
    std::optional<std::string> readText;
    SlideSettings readSettings;
};

struct SlideSettingsList {
    std::optional<uint32_t> autoMotionSeed;
    std::optional<std::string> autoMotionText;  // the auto-motion line as read
    std::vector<SlideLine> slides;              // time-line order

    // The settings of picture `index` (0-based); "as the show" beyond the list.
    SlideSettings At(size_t index) const;
    void Set(size_t index, SlideSettings settings);
    // True when the member must be written: automatic motion is on, or some
    // line carries a setting or a field.
    bool NeedsMember() const;
};

// The result of reading the member: every line that could be read, and a
// message for each one that could not ("Slides.txt line 3: ...").
struct SlideSettingsReading {
    SlideSettingsList list;
    std::vector<std::string> errors;
};

SlideSettingsReading ParseSlideLines(const std::vector<std::string>& lines);
std::vector<std::string> SlideMemberLines(const SlideSettingsList& list);

// One picture's fields in their written form ("view=2.5 effect=7 ...").
std::string FormatSlideSettings(const SlideSettings& settings);
// Throws std::runtime_error naming the faulty field.
SlideSettings ParseSlideSettings(const std::string& line);

// "2.5" for 25 tenths; the shortest decimal that reads back as the value.
std::string FormatTenths(int32_t tenths);
std::string FormatFraction(double value);

}  // namespace qv
