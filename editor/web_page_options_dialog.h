#pragma once
// "Web Page...": the export's one option, whether the pictures are reduced
// to fit the reduced box (automatically for large shows, always or never).
#include <QDialog>

#include "web/export/page_export.h"

class QComboBox;

namespace qv::editor {

class WebPageOptionsDialog final : public QDialog {
  public:
    // Opens with `reduce` chosen.
    explicit WebPageOptionsDialog(web::Reduce reduce, QWidget* parent = nullptr);

    web::Reduce Reduce() const;

    QComboBox* ReduceBox = nullptr;
};

}  // namespace qv::editor
