#pragma once
// The Color Correction window. It exists from start to exit and is only shown and
// hidden; its controls come with the picture dialogs.
#include <QDialog>

namespace qv::editor {

class TCommonColorForm final : public QDialog {
public:
    explicit TCommonColorForm(QWidget* parent = nullptr);
};

}  // namespace qv::editor
