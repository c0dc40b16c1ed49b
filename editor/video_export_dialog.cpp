/*
 * Builds two dialogs for exporting a slideshow as a video: one that collects the settings and one
 * that runs the export and shows its progress. In the settings dialog, the chosen row of the
 * format box picks an entry of kFormatChoices. That entry sets the quality range and default, the
 * file name's suffix, and the Browse filter; the caller reads FileName() and Settings() after the
 * dialog is accepted. The progress window starts a worker thread in its constructor that calls
 * playback::ExportVideo. The worker posts ShowProgress and then Finished back to the GUI thread as
 * queued calls. The two threads share only the atomic cancel_ flag and content_, which the worker
 * reads.
 */
#include "editor/video_export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "editor/editor_dialogs.h"
#include "platform/shell/open_document.h"

namespace qv::editor {
namespace {

// One row of the format box: the caption is shown both in the box and in the Browse filter, and
// the suffix carries no dot. The position in kFormatChoices is the box's index.
struct FormatChoice {
    const char* caption;
    video::VideoFormat format;
    const char* suffix;
};
const FormatChoice kFormatChoices[] = {
    {"MP4 (H.264, AAC)", video::VideoFormat::Mp4, "mp4"},
    {"WebM (VP9, Opus)", video::VideoFormat::WebM, "webm"},
};

// The folder the video was written to ("." for a bare file name).
std::string VideoFolder(const std::string& target) {
    // For example, "/home/a/v.mp4" gives "/home/a", "/v.mp4" gives "/" and "v.mp4" gives ".".
    const size_t slash = target.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

std::string WithSuffix(std::string name, const char* suffix) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot counts as the start of an extension only after the last slash, so "shows.old/trip"
    // becomes "shows.old/trip.mp4" and "trip.webm" becomes "trip.mp4".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return name + "." + suffix;
}

}  // namespace

VideoExportDialog::VideoExportDialog(EditorDialogs& dialogs, const std::string& initialName,
                                     QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName("VideoExportDialog");
    setWindowTitle("Export Video");
    auto* form = new QFormLayout;
    FormatBox = new QComboBox(this);
    for (const FormatChoice& c : kFormatChoices) FormatBox->addItem(c.caption);
    SizeBox = new QComboBox(this);
    for (const playback::VideoSize& s : playback::kVideoSizes) SizeBox->addItem(s.caption);
    // kDefaultVideoSize is used as an index into kVideoSizes, so it must stay within that table.
    SizeBox->setCurrentIndex(playback::kDefaultVideoSize);
    RateBox = new QComboBox(this);
    for (int fps : playback::kVideoFrameRates) {
        // The frame rate is stored as item data, and Settings() reads it back with currentData(),
        // so the caption text is never parsed.
        RateBox->addItem(QString::number(fps) + " frames per second", fps);
        // If no rate equals the default, the first item, which the box selected when it was added,
        // stays current.
        if (fps == playback::kDefaultFrameRate) RateBox->setCurrentIndex(RateBox->count() - 1);
    }
    QualityBox = new QSpinBox(this);
    QualityBox->setToolTip("Constant quality: lower values give better pictures and larger files");
    QualityHint = new QLabel("lower numbers mean better quality (and larger files)", this);
    auto* quality = new QHBoxLayout;
    quality->addWidget(QualityBox);
    quality->addWidget(QualityHint, 1);
    MusicLevelBox = new QSpinBox(this);
    MusicLevelBox->setRange(0, playback::kMaxMusicLevel);
    MusicLevelBox->setSuffix(" %");
    MusicLevelBox->setValue(playback::kDefaultMusicLevel);
    MusicLevelBox->setToolTip(
        "The songs' level in the video: 100 % is their own level; "
        "sound beyond full scale is clipped");
    // The suffix is "mp4" because the format box starts on its first entry, MP4.
    FileNameEdit = new QLineEdit(QString::fromStdString(WithSuffix(initialName, "mp4")), this);
    auto* browse = new QPushButton("Browse...", this);
    auto* file = new QHBoxLayout;
    file->addWidget(FileNameEdit, 1);
    file->addWidget(browse);
    form->addRow("Format:", FormatBox);
    form->addRow("Size:", SizeBox);
    form->addRow("Frame rate:", RateBox);
    form->addRow("Quality:", quality);
    form->addRow("Music level:", MusicLevelBox);
    form->addRow("File name:", file);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Called once before the connection is made, so the quality range and default match the
    // initial format.
    FormatBoxChange();
    connect(FormatBox, &QComboBox::currentIndexChanged, this, [this] { FormatBoxChange(); });
    connect(browse, &QPushButton::clicked, this, [this] { BrowseClick(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OkClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void VideoExportDialog::FormatBoxChange() {
    // std::max turns the -1 of an empty selection into 0, the first format.
    const FormatChoice& c = kFormatChoices[std::max(FormatBox->currentIndex(), 0)];
    QualityBox->setRange(0, video::MaxQuality(c.format));
    // Each format change resets the quality to that format's default, discarding any value the
    // user typed.
    QualityBox->setValue(video::DefaultQuality(c.format));
    // An empty name stays empty, so OK keeps refusing it.
    if (!FileNameEdit->text().isEmpty())
        FileNameEdit->setText(
            QString::fromStdString(WithSuffix(FileNameEdit->text().toStdString(), c.suffix)));
}

void VideoExportDialog::BrowseClick() {
    const FormatChoice& c = kFormatChoices[std::max(FormatBox->currentIndex(), 0)];
    FileDialogSetup setup;
    // For example: "MP4 (H.264, AAC) (*.mp4)|*.mp4".
    setup.filter = std::string(c.caption) + " (*." + c.suffix + ")|*." + c.suffix;
    setup.defaultSuffix = c.suffix;
    setup.initialName = FileNameEdit->text().toStdString();
    // A cancelled file dialog returns no value, and the typed name is kept.
    if (auto name = dialogs_.SaveFile(setup)) FileNameEdit->setText(QString::fromStdString(*name));
}

void VideoExportDialog::OkClick() {
    // A blank name leaves the dialog open without any message.
    if (FileName().empty()) return;
    accept();
}

std::string VideoExportDialog::FileName() const {
    const FormatChoice& c = kFormatChoices[std::max(FormatBox->currentIndex(), 0)];
    const std::string name = FileNameEdit->text().trimmed().toStdString();
    // Surrounding spaces are trimmed and the format's suffix is forced, so " clip.avi " with WebM
    // gives "clip.webm".
    return name.empty() ? name : WithSuffix(name, c.suffix);
}

playback::VideoExportSettings VideoExportDialog::Settings() const {
    playback::VideoExportSettings s;
    s.format = kFormatChoices[std::max(FormatBox->currentIndex(), 0)].format;
    const playback::VideoSize& size = playback::kVideoSizes[std::max(SizeBox->currentIndex(), 0)];
    s.width = size.width;
    s.height = size.height;
    s.fps = RateBox->currentData().toInt();
    s.quality = QualityBox->value();
    s.musicLevel = MusicLevelBox->value();
    return s;
}

VideoExportProgress::VideoExportProgress(playback::ShowContent content,
                                         playback::VideoExportSettings settings, std::string target,
                                         QWidget* parent)
    : QDialog(parent),
      content_(std::move(content)),
      target_(target),
      start_(std::chrono::steady_clock::now()) {
    setObjectName("VideoExportProgress");
    setWindowTitle("Export Video");
    auto* layout = new QVBoxLayout(this);
    Title = new QLabel(QString::fromStdString("Exporting " + target), this);
    Title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Bar = new QProgressBar(this);
    // The bar counts permille, matching the values the worker computes.
    Bar->setRange(0, 1000);
    Bar->setMinimumWidth(360);
    TimeLeft = new QLabel("Starting...", this);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    OpenFolderButton = buttons_->addButton("Open Folder", QDialogButtonBox::ActionRole);
    OpenFolderButton->hide();
    layout->addWidget(Title);
    layout->addWidget(Bar);
    layout->addWidget(TimeLeft);
    layout->addWidget(buttons_);
    // Cancel goes through the overridden reject, so it asks the export to stop instead of closing
    // the window.
    connect(buttons_, &QDialogButtonBox::rejected, this, &VideoExportProgress::reject);
    connect(OpenFolderButton, &QPushButton::clicked, this, [this] { OpenFolderClick(); });

    // settings and target are copied into the thread; content_ is a member that the worker reads
    // while the GUI thread carries on.
    worker_ = std::thread([this, settings, target] {
        int shown = -1;
        auto progress = [&](int64_t done, int64_t total) {
            // For example, 250 done of 1000 gives 250; a total of 0 counts as finished (1000).
            const int permille = total > 0 ? int(done * 1000 / total) : 1000;
            // A call is posted only when the permille changes, so at most 1001 updates reach the
            // GUI thread.
            if (permille != shown) {
                shown = permille;
                QMetaObject::invokeMethod(
                    this, [this, done, total] { ShowProgress(done, total); }, Qt::QueuedConnection);
            }
            // The callback returns false once cancel_ is set, whichever thread set it.
            return !cancel_.load();
        };
        bool completed = false;
        std::optional<std::string> error;
        try {
            completed = playback::ExportVideo(content_, settings, target, progress);
        } catch (const std::exception& e) {
            // Only std::exception is caught; completed then stays false and the message goes to
            // Finished.
            error = e.what();
        }
        QMetaObject::invokeMethod(
            this, [this, completed, error] { Finished(completed, error); }, Qt::QueuedConnection);
    });
}

VideoExportProgress::~VideoExportProgress() {
    // The flag is set before joining, so the worker sees it at its next progress call and the join
    // does not wait for a full export.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void VideoExportProgress::reject() {
    if (ended_) {  // Close after a written video
        QDialog::reject();
        return;
    }
    // The window closes once the export has stopped and removed its file.
    cancel_ = true;
    // The window stays open; Finished closes it when the export reports that it did not complete.
    TimeLeft->setText("Cancelling...");
}

void VideoExportProgress::ShowProgress(int64_t done, int64_t total) {
    if (total <= 0) return;
    Bar->setValue(int(done * 1000 / total));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // There is no estimate before the first unit or the first second, which avoids a division by
    // zero and wild early guesses; while cancelling, "Cancelling..." stays shown.
    if (done < 1 || seconds < 1 || cancel_) return;
    // For example, after 30 s with 250 of 1000 done: 30 × 750 / 250 = 90 s.
    const int left = int(std::lround(seconds * double(total - done) / double(done)));
    // Seconds are padded to two digits, so 90 s reads "1:30" and 65 s reads "1:05".
    TimeLeft->setText(QString("Time left: %1:%2").arg(left / 60).arg(left % 60, 2, 10, QChar('0')));
}

void VideoExportProgress::Finished(bool completed, std::optional<std::string> error) {
    ended_ = true;
    completed_ = completed;
    error_ = std::move(error);
    // Cancelled and failed exports both close the window; the caller tells them apart through
    // Error().
    if (!completed) {
        done(QDialog::Rejected);
        return;
    }
    // The result is set without closing, so the path and the Open Folder button stay visible.
    setResult(QDialog::Accepted);
    Title->setText(QString::fromStdString("The video was saved as " + target_));
    TimeLeft->setText("Done.");
    // Close has the reject role, so it reaches reject(), which now closes the window because
    // ended_ is set.
    buttons_->setStandardButtons(QDialogButtonBox::Close);
    OpenFolderButton->show();
}

void VideoExportProgress::OpenFolderClick() {
    const std::string folder = VideoFolder(target_);
    // Any result other than kOpened is reported in the time label.
    if (shell::OpenDocument(folder) != shell::OpenResult::kOpened)
        TimeLeft->setText(QString::fromStdString("No program opened the folder " + folder));
}

}  // namespace qv::editor
