// "Export Video...": the handler, the settings dialog and the progress window
// with its thread, headless.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <thread>

#include "editor/video_export_dialog.h"
#include "tests/common/temp_dir.h"
#include "tests/editor/form_fixture.h"
#include "transitions/registry.h"

namespace qv::editor {
namespace {

using test::FormFixture;

playback::ShowContent TinyShow(int pictures = 2) {
    playback::ShowContent show;
    show.pictureCount = pictures;
    show.pictureAt = [](int) {
        auto p = std::make_shared<imaging::Picture>(40, 30);
        p->Fill(10, 200, 30);
        return std::shared_ptr<const imaging::Picture>(p);
    };
    show.effectLines = {fx::EffectListLine(1)};
    return show;
}

// Runs the window's events until the export has ended.
void WaitForEnd(VideoExportProgress& progress) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!progress.Ended() && std::chrono::steady_clock::now() < limit) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(ExportVideo, AnEmptyTimeLineSaysSoAndOpensNothing) {
    FormFixture f;
    f.form->bt_ExportVideo->click();
    EXPECT_EQ(
        f.host.messages,
        std::vector<std::string>{"The time line is empty: add pictures before exporting a video."});
    EXPECT_TRUE(f.dialogs.modal.empty());

    imaging::LoadedPicture picture;
    picture.picture = imaging::Picture(8, 6);
    f.form->TimeLine().Append(std::move(picture));
    f.host.messages.clear();
    // The settings dialog opens (the scripted one is not accepted, and it is
    // gone after the click): nothing more happens.
    f.form->bt_ExportVideo->click();
    EXPECT_EQ(f.dialogs.modal.size(), 1u);
    EXPECT_TRUE(f.host.messages.empty());
}

TEST(ExportVideo, TheDialogFollowsTheFormat) {
    FormFixture f;
    VideoExportDialog dialog(f.dialogs, "/home/me/My Slideshow");
    EXPECT_EQ(dialog.FileName(), "/home/me/My Slideshow.mp4");
    playback::VideoExportSettings s = dialog.Settings();
    EXPECT_EQ(s.format, video::VideoFormat::Mp4);
    EXPECT_EQ(std::pair(s.width, s.height), std::pair(1920, 1080));
    EXPECT_EQ(s.fps, 30);
    EXPECT_EQ(s.quality, video::DefaultQuality(video::VideoFormat::Mp4));
    // The songs at their own level unless changed; which way quality goes is
    // said beside it.
    EXPECT_EQ(s.musicLevel, 100);
    EXPECT_TRUE(dialog.QualityHint->text().contains("lower numbers mean better quality"));
    dialog.MusicLevelBox->setValue(250);
    EXPECT_EQ(dialog.Settings().musicLevel, playback::kMaxMusicLevel);

    dialog.FormatBox->setCurrentIndex(1);
    dialog.SizeBox->setCurrentIndex(3);
    dialog.RateBox->setCurrentIndex(0);
    s = dialog.Settings();
    EXPECT_EQ(s.format, video::VideoFormat::WebM);
    EXPECT_EQ(std::pair(s.width, s.height), std::pair(0, 0));  // the first picture's size
    EXPECT_EQ(s.fps, 25);
    EXPECT_EQ(s.quality, video::DefaultQuality(video::VideoFormat::WebM));
    EXPECT_EQ(dialog.QualityBox->maximum(), video::MaxQuality(video::VideoFormat::WebM));
    EXPECT_EQ(dialog.FileName(), "/home/me/My Slideshow.webm");
}

TEST(ExportVideo, ProgressWindowWritesOrCancels) {
    FormFixture f;
    qv::test::TempDir dir;
    playback::VideoExportSettings settings;
    settings.width = 40;
    settings.height = 30;
    settings.fps = 10;
    {
        VideoExportProgress progress(TinyShow(), settings, dir / "show.mp4");
        WaitForEnd(progress);
        EXPECT_TRUE(progress.Completed());
        EXPECT_FALSE(progress.Error());
        EXPECT_EQ(progress.Bar->value(), progress.Bar->maximum());
        // The end is said, with the file's place and a way to its folder.
        EXPECT_EQ(progress.Title->text().toStdString(),
                  "The video was saved as " + (dir / "show.mp4"));
        EXPECT_FALSE(progress.OpenFolderButton->isHidden());
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "show.mp4"));
    {
        // Long enough (a minute of video) that Cancel comes first.
        VideoExportProgress progress(TinyShow(20), settings, dir / "cancelled.mp4");
        progress.reject();  // Cancel at once
        WaitForEnd(progress);
        EXPECT_FALSE(progress.Completed());
        EXPECT_FALSE(progress.Error());
        EXPECT_TRUE(progress.OpenFolderButton->isHidden());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "cancelled.mp4"));
    {
        VideoExportProgress progress(TinyShow(), settings, dir / "missing/show.mp4");
        WaitForEnd(progress);
        ASSERT_TRUE(progress.Error());
        EXPECT_NE(progress.Error()->find("Cannot write the video file"), std::string::npos);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace qv::editor
