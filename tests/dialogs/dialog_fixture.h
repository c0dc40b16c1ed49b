#pragma once
// The picture dialogs offscreen, with a fake main window that holds the
// working picture and one selected time-line entry.
#include <QApplication>
#include <QKeyEvent>

#include "editor/dialogs/working_picture.h"

namespace qv::editor::test {

// The application made by the tests' main (forms_main.cpp).
inline QApplication& App() {
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

class FakeWorkingPicture final : public WorkingPicture {
  public:
    explicit FakeWorkingPicture(imaging::Picture picture)
        : working(picture), entry(std::move(picture)) {}

    const imaging::Picture& Picture() const override { return working; }
    void ReplacePicture(const imaging::Picture& picture) override {
        working = picture;
        ++replaced;
    }
    void WriteToSelectedEntry() override {
        entry = working;
        ++written;
    }

    imaging::Picture working;
    imaging::Picture entry;  // the selected entry's picture
    int replaced = 0;
    int written = 0;
};

// Key presses delivered straight to a widget, as the focused widget gets
// them (QTest's keyboard device is not used: it breaks the exit order).
inline void PressKey(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) PressKey(widget, c.toUpper().unicode(), QString(c));
}

// A picture with a different colour in every pixel, so any change shows.
inline imaging::Picture Gradient(int width, int height) {
    imaging::Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 5 + 40);
            p[2] = static_cast<uint8_t>(x * 3 + y * 2 + 90);
        }
    return picture;
}

}  // namespace qv::editor::test
