#pragma once
// A drop-down list of colours with swatches: the sixteen standard colours
// then the four extended ones, black first.
#include <QComboBox>

#include "editor/dialogs/core/text_rules.h"

namespace qv::editor {

class ColourBox final : public QComboBox {
  public:
    explicit ColourBox(QWidget* parent);

    Rgb Selected() const;
    // Selects the colour, adding it as a custom entry when it is not listed.
    void Select(Rgb colour);
};

}  // namespace qv::editor
