/*
 * Builds the fixed-size About dialog: icon, name, version and a Read me link. The link stays
 * hidden until SetReadme is given a path to an existing regular file; a click then hands that path
 * to openLink_, which by default opens it with the desktop's opener. The window is painted with
 * the shared gradient.
 */
#include "editor/dialogs/about.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <sys/stat.h>

#include "editor/gradient.h"
#include "editor/icons.h"
#include "platform/shell/open_document.h"
#include "quorvane_version.h"

namespace qv::editor {
namespace {

// A label that reports clicks, shown as a link.
class ClickableLink final : public QLabel {
  public:
    // The label is drawn underlined and in blue, with a pointing-hand cursor, so it reads as a
    // link.
    ClickableLink(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        setPalette(pal);
    }

  protected:
    // A release of any mouse button counts as a click.
    void mouseReleaseEvent(QMouseEvent*) override {
        if (onClick_) onClick_();
    }

  private:
    std::function<void()> onClick_;
};

}  // namespace

TAboutBox::TAboutBox(QWidget* parent, std::function<void(const std::string&)> openLink)
    : QDialog(parent), openLink_(std::move(openLink)) {
    // Without an opener given, the desktop's document opener is used.
    if (!openLink_) openLink_ = [](const std::string& url) { shell::OpenDocument(url); };
    setObjectName("AboutBox");
    setWindowTitle("About");
    setFixedSize(352, 200);
    setModal(true);
    // Title and close button only, and a size that cannot be changed.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    // The panel frames the icon and the texts; the OK button sits below it.
    panel->setGeometry(8, 8, 336, 148);

    auto* icon = new QLabel(panel);
    icon->setObjectName("ProgramIcon");
    icon->setPixmap(ProgramIcon(128));
    icon->setGeometry(10, 10, 128, 128);

    QFont nameFont = font();
    nameFont.setPointSize(16);
    nameFont.setBold(true);
    auto* product = new QLabel("Quorvane", panel);
    product->setObjectName("ProductName");
    product->setFont(nameFont);
    product->setGeometry(152, 24, 176, 32);

    auto* version = new QLabel(QString("Version %1").arg(kVersion), panel);
    version->setObjectName("Version");
    version->setGeometry(152, 62, 176, 20);

    // The label starts hidden, so a box whose SetReadme is never called shows no link.
    linkLabel_ = new ClickableLink("Read me", panel, [this] { LinkLabelClick(); });
    linkLabel_->setObjectName("LinkLabel");
    linkLabel_->setGeometry(152, 100, 176, 20);
    linkLabel_->hide();

    okButton_ = new QPushButton("OK", this);
    okButton_->setObjectName("OKButton");
    okButton_->setDefault(true);
    okButton_->setGeometry(138, 164, 76, 28);
    // OK accepts the dialog; the close button and Escape reject it.
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::SetReadme(const std::string& path) {
    readme_ = path;
    struct stat info {};
    // A missing path, an empty one or a folder leaves the link hidden.
    const bool exists = !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    // The tooltip shows the path even while the link is hidden.
    linkLabel_->setToolTip(QString::fromStdString(path));
    linkLabel_->setVisible(exists);
}

void TAboutBox::LinkLabelClick() {
    // The visibility test stops a direct call from opening a read-me that is not there.
    if (!readme_.empty() && linkLabel_->isVisibleTo(this)) openLink_(readme_);
}

void TAboutBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the dialog's own background is painted here; the children draw over it.
    PaintWindowGradient(painter, rect());
}

}  // namespace qv::editor
