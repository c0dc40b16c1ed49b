#include "editor/dialogs/text_unit.h"

namespace qv::editor {

TTextForm::TTextForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TextForm");
    setWindowTitle("Add Text");
    setModal(true);
}

}  // namespace qv::editor
