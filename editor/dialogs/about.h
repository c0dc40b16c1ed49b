#pragma once
// The About box: program icon, name, the build's version and a link that
// opens the read-me beside the program (hidden when there is none).
#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace qv::editor {

class TAboutBox final : public QDialog {
  public:
    // openLink opens a document (the desktop's opener by default).
    explicit TAboutBox(QWidget* parent = nullptr,
                       std::function<void(const std::string&)> openLink = {});

    // The read-me the link opens; the link shows only while it exists.
    void SetReadme(const std::string& path);
    // A click on the link label.
    void LinkLabelClick();

    QLabel* LinkLabel() const { return linkLabel_; }
    QPushButton* OKButton() const { return okButton_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void(const std::string&)> openLink_;
    std::string readme_;
    QLabel* linkLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

}  // namespace qv::editor
