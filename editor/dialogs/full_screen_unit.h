#pragma once
// The Full Screen window. It exists from start to exit and is only shown and
// hidden; its controls come with the picture dialogs.
#include <QDialog>

namespace qv::editor {

class TFullScreenForm final : public QDialog {
public:
    explicit TFullScreenForm(QWidget* parent = nullptr);
};

}  // namespace qv::editor
