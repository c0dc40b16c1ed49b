#pragma once
// Rules of the Add Text dialog that need no toolkit: font height and box size
// from the "Font Height" percentage, the "Font Style" items, and which values
// the controls take when text objects are selected.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::editor {

// The nearest whole number, halves to the even neighbour, computed in
// extended precision.
int64_t NearestEven(long double value);

inline constexpr int kMinFontPercent = 1;
inline constexpr int kMaxFontPercent = 50;
inline constexpr int kDefaultFontPercent = 10;
inline constexpr const char* kDefaultObjectText = "This is my text";

// Font height and box height in picture pixels: nearest(H * (p / 100)).
int FontHeightFor(int pictureHeight, int percent);
// Box width of a new object: nearest(H * (p / 100) * 6.5).
int NewBoxWidthFor(int pictureHeight, int percent);
// Box width when the percentage changes later, for a text of `characters`
// characters: nearest(H * (p / 100) * L * 6.5 / 15).
int ChangedBoxWidthFor(int pictureHeight, int percent, int characters);
// The percentage a font height stands for, nearest(h * 100 / H), kept within
// the control's range.
int FontPercentFor(int fontHeight, int pictureHeight);

struct FontStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontStyles&) const = default;
};

// The "Font" box's items from the toolkit's family names: the foundry tag
// that tells two foundries' fonts of one name apart ("C059 [UKWN]") left
// out, each family once, sorted without regard to letter case, as the
// desktop's font pickers list them.
std::vector<std::string> FontFamilyItems(const std::vector<std::string>& families);

// The eight items of the "Font Style" box, in order.
const std::vector<std::string>& FontStyleItems();
// The styles of an item; nothing for an index outside the list.
std::optional<FontStyles> StylesOfItem(int index);
// The item whose styles are these (every combination has one).
int ItemOfStyles(const FontStyles& styles);

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// What a text object holds that the controls show.
struct TextAttributes {
    std::string fontName;
    int fontHeight = 0;  // picture pixels
    FontStyles styles;
    Rgb colour;
    int transparency = 255;  // 0 invisible .. 255 opaque
    bool softShadow = false;
};

// The values of the controls.
struct TextControls {
    std::string fontName;
    int fontPercent = kDefaultFontPercent;
    int styleItem = 0;
    Rgb colour;
    int transparency = 255;
    bool softShadow = false;
    bool operator==(const TextControls&) const = default;
};

// The controls for a selection (in selection order): the first selected
// object's values; nothing for an empty selection. Showing a selection only
// sets the controls; it never changes the objects.
std::optional<TextControls> ControlsForSelection(const std::vector<TextAttributes>& selected,
                                                 int pictureHeight);

}  // namespace qv::editor
