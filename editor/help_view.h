#pragma once
// The Magic Help panel's read-only rich-text view.
#include <QTextEdit>

#include "editor/core/help_texts.h"

namespace qv::editor {

class HelpTextView final : public QTextEdit {
  public:
    explicit HelpTextView(QWidget* parent);
    // Clears the view, adds the runs in order, lays out and repaints.
    void ShowText(const HelpText& text);
};

// "Carlito" where installed (metric-compatible with the panel's design
// font), else the default sans-serif.
QString HelpFontFamily();

}  // namespace qv::editor
