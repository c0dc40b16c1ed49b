/*
 * Fills a combo box with named colours, each entry carrying its colour packed into one int as its
 * data. Selected unpacks the current entry's data; Select looks an entry up by that packed value
 * and adds a hex-named entry when none matches.
 */
#include "editor/dialogs/colour_box.h"

#include <QPainter>
#include <QPixmap>

namespace qv::editor {
namespace {

struct NamedColour {
    const char* name;
    Rgb rgb;
};

// The list shows the colours in this order; each entry's data is its packed colour.
constexpr NamedColour kColours[] = {
    {"Black", {0, 0, 0}},
    {"Maroon", {128, 0, 0}},
    {"Green", {0, 128, 0}},
    {"Olive", {128, 128, 0}},
    {"Navy", {0, 0, 128}},
    {"Purple", {128, 0, 128}},
    {"Teal", {0, 128, 128}},
    {"Gray", {128, 128, 128}},
    {"Silver", {192, 192, 192}},
    {"Red", {255, 0, 0}},
    {"Lime", {0, 255, 0}},
    {"Yellow", {255, 255, 0}},
    {"Blue", {0, 0, 255}},
    {"Fuchsia", {255, 0, 255}},
    {"Aqua", {0, 255, 255}},
    {"White", {255, 255, 255}},
    {"Money Green", {192, 220, 192}},
    {"Sky Blue", {166, 202, 240}},
    {"Cream", {255, 251, 240}},
    {"Medium Gray", {160, 160, 164}},
};

QIcon Swatch(Rgb rgb) {
    QPixmap pixmap(16, 12);
    // The swatch is filled with the colour, then framed in grey so light colours stay visible.
    pixmap.fill(QColor(rgb.red, rgb.green, rgb.blue));
    QPainter painter(&pixmap);
    painter.setPen(QColor(96, 96, 96));
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

int Pack(Rgb rgb) {
    // Red in bits 16 to 23, green in 8 to 15, blue in 0 to 7: Maroon packs to 0x800000.
    return (rgb.red << 16) | (rgb.green << 8) | rgb.blue;
}

}  // namespace

ColourBox::ColourBox(QWidget* parent) : QComboBox(parent) {
    for (const NamedColour& colour : kColours)
        addItem(Swatch(colour.rgb), colour.name, Pack(colour.rgb));
}

Rgb ColourBox::Selected() const {
    // With no current entry the data reads as 0, which unpacks to black.
    const int packed = currentData().toInt();
    return {static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
            static_cast<uint8_t>(packed)};
}

void ColourBox::Select(Rgb colour) {
    int index = findData(Pack(colour));
    if (index < 0) {
        // The added entry is named like "#123456" for (18, 52, 86); it stays in the list, so
        // selecting the same colour again finds it.
        addItem(Swatch(colour), QString("#%1").arg(Pack(colour), 6, 16, QChar('0')).toUpper(),
                Pack(colour));
        index = count() - 1;
    }
    setCurrentIndex(index);
}

}  // namespace qv::editor
