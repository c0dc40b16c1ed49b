#include "editor/dialogs/full_screen_unit.h"

namespace qv::editor {

TFullScreenForm::TFullScreenForm(QWidget* parent) : QDialog(parent) {
    setObjectName("FullScreenForm");
    setWindowTitle("Full Screen");
    setModal(true);
}

}  // namespace qv::editor
