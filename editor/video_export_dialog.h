#pragma once
// "Export Video...": the settings dialog (format, size, frame rate, quality,
// music level, file name) and the progress window that runs the export on a
// thread of its own, with the time left and a Cancel button, while the
// editor stays responsive; at the end it says where the video went and
// offers to open its folder.
#include <QDialog>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "playback/video_export.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace qv::editor {

class EditorDialogs;

class VideoExportDialog final : public QDialog {
  public:
    VideoExportDialog(EditorDialogs& dialogs, const std::string& initialName,
                      QWidget* parent = nullptr);

    playback::VideoExportSettings Settings() const;
    std::string FileName() const;

    QComboBox *FormatBox = nullptr, *SizeBox = nullptr, *RateBox = nullptr;
    QSpinBox *QualityBox = nullptr, *MusicLevelBox = nullptr;
    QLabel* QualityHint = nullptr;
    QLineEdit* FileNameEdit = nullptr;

  private:
    void FormatBoxChange();
    void BrowseClick();
    void OkClick();

    EditorDialogs& dialogs_;
};

class VideoExportProgress final : public QDialog {
  public:
    // Starts the export at once. A cancelled or failed export closes the
    // window; a written one leaves it open with the file's path, an Open
    // Folder button and Close.
    VideoExportProgress(playback::ShowContent content, playback::VideoExportSettings settings,
                        std::string target, QWidget* parent = nullptr);
    // Cancels a running export and waits for its thread.
    ~VideoExportProgress() override;

    // The export has ended (written, cancelled or failed).
    bool Ended() const { return ended_; }
    // After the end: the video was written, or why not.
    bool Completed() const { return completed_; }
    const std::optional<std::string>& Error() const { return error_; }

    // Cancel, Esc and closing the window: the window closes once the export
    // has stopped and removed its file.
    void reject() override;

    QProgressBar* Bar = nullptr;
    QLabel *Title = nullptr, *TimeLeft = nullptr;
    QPushButton* OpenFolderButton = nullptr;

  private:
    void ShowProgress(int64_t done, int64_t total);
    void Finished(bool completed, std::optional<std::string> error);
    void OpenFolderClick();

    playback::ShowContent content_;
    std::string target_;
    QDialogButtonBox* buttons_ = nullptr;
    std::atomic<bool> cancel_{false};
    std::chrono::steady_clock::time_point start_;
    bool ended_ = false;
    bool completed_ = false;
    std::optional<std::string> error_;
    std::thread worker_;
};

}  // namespace qv::editor
