/*
 * Computes the Add Text dialog's sizes from the picture height and the Font Height percentage, in
 * long double and rounded with halves to the even neighbour. One table maps the eight Font Style
 * items to and from style flags. FontFamilyItems tidies the toolkit's family names into the Font
 * box's list. ControlsForSelection fills the controls from the first selected object, turning its
 * pixel height back into a percentage through FontPercentFor.
 */
#include "editor/dialogs/core/text_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qv::editor {

int64_t NearestEven(long double value) {
    // llrintl rounds in the current mode, which is to nearest, ties to even.
    return std::llrintl(value);
}

namespace {

long double Fraction(int percent) {
    // The percentage becomes a fraction before any multiplying, so 10 becomes 0.1 and the products
    // below read as H times that fraction.
    return static_cast<long double>(percent) / 100.0L;
}

int ToInt(int64_t value) {
    // Negative results become 0 and results above INT32_MAX are capped, so the cast to int cannot
    // wrap.
    return static_cast<int>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

}  // namespace

int FontHeightFor(int pictureHeight, int percent) {
    // Example: a 600-pixel picture at 10% gives a 60-pixel font and box height.
    return ToInt(NearestEven(pictureHeight * Fraction(percent)));
}

int NewBoxWidthFor(int pictureHeight, int percent) {
    // Example: 600 pixels at 10% gives 60 * 6.5 = 390 pixels wide.
    return ToInt(NearestEven(pictureHeight * Fraction(percent) * 6.5L));
}

int ChangedBoxWidthFor(int pictureHeight, int percent, int characters) {
    // The width grows with the text's length, and 15 characters give the same width as a new box.
    // At 600 pixels and 10%, 30 characters give 60 * 30 * 6.5 / 15 = 780.
    return ToInt(NearestEven(pictureHeight * Fraction(percent) * characters * 6.5L / 15.0L));
}

int FontPercentFor(int fontHeight, int pictureHeight) {
    // Without a picture height there is nothing to divide by, so the default percentage is shown.
    if (pictureHeight <= 0) return kDefaultFontPercent;
    const int64_t p = NearestEven(static_cast<long double>(fontHeight) * 100.0L / pictureHeight);
    // Results are pulled into 1..50: a 400-pixel font on a 600-pixel picture (67%) shows as 50.
    return static_cast<int>(std::clamp<int64_t>(p, kMinFontPercent, kMaxFontPercent));
}

namespace {

struct StyleItem {
    const char* name;
    FontStyles styles;
};

// The order here is the combo box's order, and both StylesOfItem and ItemOfStyles index by it.
// Each of the eight bold, italic and underline combinations appears exactly once.
constexpr StyleItem kStyleItems[] = {
    {"Normal", {false, false, false}},     {"Normal, Underline", {false, false, true}},
    {"Bold", {true, false, false}},        {"Bold, Underline", {true, false, true}},
    {"Italic", {false, true, false}},      {"Italic, Underline", {false, true, true}},
    {"Bold, Italic", {true, true, false}}, {"Bold,Italic,Underline", {true, true, true}},
};

}  // namespace

std::vector<std::string> FontFamilyItems(const std::vector<std::string>& families) {
    std::vector<std::string> items;
    for (std::string name : families) {
        const size_t tag = name.rfind(" [");
        // A trailing " [...]" tag is cut only when text precedes it, so "C059 [UKWN]" becomes
        // "C059". Names left empty are dropped.
        if (tag != std::string::npos && tag > 0 && name.back() == ']') name.resize(tag);
        if (!name.empty()) items.push_back(std::move(name));
    }
    const auto lower = [](const std::string& s) {
        std::string l = s;
        for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return l;
    };
    // stable_sort keeps the toolkit's order among names that differ only in case, so the unique
    // call below keeps the first-listed spelling.
    std::stable_sort(items.begin(), items.end(), [&](const std::string& a, const std::string& b) {
        return lower(a) < lower(b);
    });
    // Family names are matched without regard to case: one entry each.
    items.erase(std::unique(items.begin(), items.end(),
                            [&](const std::string& a, const std::string& b) {
                                return lower(a) == lower(b);
                            }),
                items.end());
    return items;
}

const std::vector<std::string>& FontStyleItems() {
    // Built once, from the table, on the first call.
    static const std::vector<std::string> items = [] {
        std::vector<std::string> names;
        for (const StyleItem& item : kStyleItems) names.emplace_back(item.name);
        return names;
    }();
    return items;
}

std::optional<FontStyles> StylesOfItem(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kStyleItems))) return std::nullopt;
    return kStyleItems[index].styles;
}

int ItemOfStyles(const FontStyles& styles) {
    for (int i = 0; i < static_cast<int>(std::size(kStyleItems)); ++i)
        if (kStyleItems[i].styles == styles) return i;
    // All eight combinations are in the table, so the loop always returns first; the 0 (Normal)
    // only satisfies the return type.
    return 0;
}

std::optional<TextControls> ControlsForSelection(const std::vector<TextAttributes>& selected,
                                                 int pictureHeight) {
    // Only the first object's values reach the controls; later selected objects are not compared
    // or merged.
    if (selected.empty()) return std::nullopt;
    const TextAttributes& first = selected.front();
    TextControls controls;
    controls.fontName = first.fontName;
    controls.fontPercent = FontPercentFor(first.fontHeight, pictureHeight);
    controls.styleItem = ItemOfStyles(first.styles);
    controls.colour = first.colour;
    // A stored transparency outside 0..255 is clamped before it reaches the control.
    controls.transparency = std::clamp(first.transparency, 0, 255);
    controls.softShadow = first.softShadow;
    return controls;
}

}  // namespace qv::editor
