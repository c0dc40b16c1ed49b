#pragma once
// The About box: program icon, name, version and a link to the home page.
#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace qv::editor {

inline constexpr const char* kHomePage = "https://quorvane.example.org";

class TAboutBox final : public QDialog {
  public:
    // openLink opens a web page (the desktop's opener by default).
    explicit TAboutBox(QWidget* parent = nullptr,
                       std::function<void(const std::string&)> openLink = {});

    // A click on the link label.
    void LinkLabelClick();

    QLabel* LinkLabel() const { return linkLabel_; }
    QPushButton* OKButton() const { return okButton_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void(const std::string&)> openLink_;
    QLabel* linkLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

}  // namespace qv::editor
