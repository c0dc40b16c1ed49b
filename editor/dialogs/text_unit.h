#pragma once
// The Add Text window. It exists from start to exit and is only shown and
// hidden; its controls come with the picture dialogs.
#include <QDialog>

namespace qv::editor {

class TTextForm final : public QDialog {
public:
    explicit TTextForm(QWidget* parent = nullptr);
};

}  // namespace qv::editor
