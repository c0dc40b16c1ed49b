#include "editor/dialogs/common_color_unit.h"

namespace qv::editor {

TCommonColorForm::TCommonColorForm(QWidget* parent) : QDialog(parent) {
    setObjectName("CommonColorForm");
    setWindowTitle("Color Correction");
    setModal(true);
}

}  // namespace qv::editor
