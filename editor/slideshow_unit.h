#pragma once
// The editor's main window: the slideshow document (time line, play list,
// chosen effects, playback preferences) held in its controls, the effect
// previews, the help panel and the tool bar commands.
//
// Handlers are named after the control and the event; each is a few lines
// that call toolkit-free operations (editor/core, playback, platform/shell).
// An error escaping a handler is shown in a message box and the window
// keeps the state reached so far.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/effect_lists.h"
#include "editor/core/effect_previews.h"
#include "editor/editor_dialogs.h"
#include "platform/audio/output.h"
#include "platform/host/host.h"
#include "playback/song_control.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace qv::editor {

class HelpTextView;
class PictureViewWidget;
class TAboutBox;
class FormSongControls;

// What the window needs from outside; all references outlive the window.
struct FormServices {
    host::Host& host;
    EditorDialogs& dialogs;
    audio::Output& output;
    TAboutBox* aboutBox = nullptr;
    // The program's arguments after the program name.
    std::vector<std::string> arguments;
    // The editor's own file (for the association) and folder (for the help).
    std::string programPath;
    std::string programFolder;
};

class TSlideshowForm final : public QWidget {
public:
    explicit TSlideshowForm(FormServices services, QWidget* parent = nullptr);
    ~TSlideshowForm() override;

    // Window events.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormCloseQuery();
    void FormDestroy();

    // Tool bar.
    void bt_ExitClick();
    void bt_AboutClick();
    void bt_HelpClick();
    void bt_RunSlideshowClick();

    // Slideshow page.
    void EffectButton1Click();
    void EffectButton2Click();
    void EffectButton3Click();
    void EffectButton4Click();
    void ListBox1Click();
    void ListBox2Click();
    void spnViewSlideChange();
    void spnDurationChange();
    void btnBackColorClick();
    void btnAssociateClick();
    void Timer1Timer();
    void Timer2Timer();
    void PreviewBrowserEffect();
    void PreviewSlideshowEffect(bool advance);
    void UpdateSlideshowDuration();

    // Music page (the song control does the work).
    void bt_PlayClick();
    void VolumeBarChange();

    // Help panel: the text of the control the mouse entered, and the
    // default text when it leaves any control with a text.
    void ControlMouseEnter(const QString& component);
    void btnOpenImageMouseExit();

    // Opening a package (the project commands provide it).
    void LoadSlideshow(const std::string& path);

    // Document and state, for the commands and for tests.
    EffectLists& Effects() { return effects_; }
    EffectPreviews& Previews() { return *previews_; }
    host::Timer& Timer1() { return *timer1_; }
    host::Timer& Timer2() { return *timer2_; }
    int PictureCount() const;
    int32_t BackgroundColor() const { return backgroundColor_; }
    playback::SongControl& Songs() { return *songs_; }
    // The count texts of the three lists.
    void SetCountTexts();

    // Controls by component name.
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr, *ListBox3 = nullptr;
    QListWidget* ThumbStrip1 = nullptr;
    PictureViewWidget *PictureView1 = nullptr, *PictureView3 = nullptr, *PictureView4 = nullptr;
    QSpinBox *spnViewSlide = nullptr, *spnDuration = nullptr;
    QCheckBox *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    QFrame* Shape1 = nullptr;
    QGroupBox *GroupBrowser = nullptr, *GroupChosen = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
           *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr,
           *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr;
    QLabel *Panel3 = nullptr, *Panel5 = nullptr, *BasicImage = nullptr;
    QProgressBar *ProgressBar1 = nullptr, *ProgressBar2 = nullptr;
    QSlider* VolumeBar = nullptr;
    QPushButton *bt_Play = nullptr, *btnBackColor = nullptr, *btnAssociate = nullptr;
    QPushButton *EffectButton1 = nullptr, *EffectButton2 = nullptr, *EffectButton3 = nullptr,
                *EffectButton4 = nullptr;
    QPushButton *bt_FullScreen = nullptr, *btnText = nullptr, *bt_ColorCorrection = nullptr,
                *btnFlipLeft = nullptr, *btnFlipRight = nullptr, *btnDeleteImage = nullptr,
                *btnDeleteAllImages = nullptr, *DeleteSongsBtn = nullptr, *DeleteAllSongsBtn = nullptr;
    QToolButton *btnOpenImage = nullptr, *AddSongsBtn = nullptr, *bt_RunSlideshow = nullptr,
                *bt_OpenSlideshow = nullptr, *bt_SaveSlideshow = nullptr, *bt_CreateExe = nullptr,
                *bt_NewSlideshow = nullptr, *bt_About = nullptr, *bt_Help = nullptr, *bt_Exit = nullptr;
    QWidget* EditingPanel = nullptr;  // everything above the run view
    QTabWidget* PageControl1 = nullptr;
    HelpTextView* HelpView = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a handler; an error ends it and is shown with its text.
    void Handle(const std::function<void()>& handler);
    void BuildLayout();
    void BuildToolBar();
    void BuildImagesPage(QWidget* page);
    void BuildMusicPage(QWidget* page);
    void BuildSlideshowPage(QWidget* page);
    void BuildHelpPanel();
    void BuildStatusPanel();
    void ConnectHandlers();
    // Every control with a help text reports enter and leave to the window.
    void WatchForHelp(QWidget* control);
    void ShowEffectLists();
    void ShowChosenSelection();
    void PaintSwatch();
    void ApplyBackgroundColor(int32_t colour);

    FormServices services_;
    host::Host& host_;
    EditorDialogs& dialogs_;
    EffectLists effects_;
    SamplePictures samples_;
    std::unique_ptr<EffectPreviews> previews_;
    std::unique_ptr<host::Timer> timer1_;
    std::unique_ptr<host::Timer> timer2_;
    std::unique_ptr<FormSongControls> songControls_;
    std::unique_ptr<playback::SongControl> songs_;
    int32_t backgroundColor_ = 0;  // the colour dialog's colour, red in the low byte
    bool activated_ = false;
    bool shown_ = false;
    bool updatingLists_ = false;
};

}  // namespace qv::editor
