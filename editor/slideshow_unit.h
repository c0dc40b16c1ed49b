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

#include "common/preferences.h"
#include "editor/core/document_state.h"
#include "editor/core/effect_lists.h"
#include "editor/core/effect_previews.h"
#include "editor/core/work_folder_lock.h"
#include "editor/dialogs/working_picture.h"
#include "editor/document/timeline.h"
#include "editor/editor_dialogs.h"
#include "platform/audio/output.h"
#include "platform/host/host.h"
#include "playback/fixed_rate_show.h"
#include "playback/slideshow_run.h"
#include "playback/song_control.h"
#include "web/export/page_export.h"

class QCheckBox;
class QDialog;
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
class TCommonColorForm;
class TFullScreenForm;
class TTextForm;
class FormSongControls;
class FormRunWindow;
class PictureSettingsDialog;
class ThumbStrip;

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
    // The picture dialogs, opened modally over the working picture.
    TTextForm* textForm = nullptr;
    TCommonColorForm* colorForm = nullptr;
    TFullScreenForm* fullScreenForm = nullptr;
    // Opens a package in an editor window of its own: each package after the
    // first on the command line (a desktop passes a whole selection), since
    // one window holds one slideshow.
    std::function<void(const std::string& file)> openInOwnWindow{};
};

class TSlideshowForm final : public QWidget, public WorkingPicture {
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
    void bt_NewSlideshowClick();
    void bt_OpenSlideshowClick();
    void bt_SaveSlideshowClick();
    void bt_CreateExeClick();
    void bt_ExportVideoClick();
    void bt_ExportWebPageClick();
    // The selected pictures' own settings and Fit to Music.
    void btnPictureSettingsClick();
    void ApplyPictureSettings();
    void btnFitToMusicClick();

    // Images page.
    void btnOpenImageClick();
    void btnDeleteImageClick();
    void btnDeleteAllImagesClick();
    void btnFlipLeftClick();
    void btnFlipRightClick();
    void bt_FullScreenClick();
    void btnTextClick();
    void bt_ColorCorrectionClick();
    void ThumbStrip1ImageSelect(int index);
    void ThumbStrip1DblClick();
    void ThumbStrip1DragDrop(int target);
    void ThumbStrip1EndDrag();

    // The working picture of the picture dialogs.
    const imaging::Picture& Picture() const override;
    void ReplacePicture(const imaging::Picture& picture) override;
    void AdoptPicture(imaging::Picture&& picture) override;
    void RunWork(const std::function<void()>& work) override;
    void WriteToSelectedEntry() override;

    // Files dropped on the window, local paths in drop order.
    void AddDroppedFiles(const std::vector<std::string>& paths);

    // The run view's keys: Esc ends a run.
    void PictureView4KeyPress(char key);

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
    void AddSongsBtnClick();
    void DeleteSongsBtnClick();
    void DeleteAllSongsBtnClick();
    void ListBox3Click();

    // Help panel: the text of the control the mouse entered, and the
    // default text when it leaves any control with a text.
    void ControlMouseEnter(const QString& component);
    void btnOpenImageMouseExit();

    // Opening a package (the project commands provide it); unsaved work is
    // asked about before (MaySetSlideshowAside), not here.
    void LoadSlideshow(const std::string& path);

    // Unsaved changes: the slideshow as a package would keep it, whether it
    // differs from the one last saved, opened or cleared, and the question
    // asked before it is set aside (true: go on).
    DocumentContent CurrentContent() const;
    bool Modified() const { return document_.Modified(CurrentContent()); }
    bool MaySetSlideshowAside();
    // Songs offered to the play list that can be played; the others wait
    // for ReportRefusedSongs, which names them all in one message.
    std::vector<std::string> PlayableSongs(const std::vector<std::string>& paths);
    void ReportRefusedSongs();
    // Ctrl+A on the strip.
    void SelectAllPictures();

    // Document and state, for the commands and for tests.
    EffectLists& Effects() { return effects_; }
    EffectPreviews& Previews() { return *previews_; }
    host::Timer& Timer1() { return *timer1_; }
    host::Timer& Timer2() { return *timer2_; }
    int PictureCount() const;
    document::Timeline& TimeLine() { return timeline_; }
    // Automatic motion's seed when the show has it on.
    std::optional<uint32_t> AutoMotionSeed() const { return showSlides_.autoMotionSeed; }
    // Entry `index`'s picture for the run; the next one is decoded ahead on
    // the worker threads so that the run does not wait for it.
    std::shared_ptr<const imaging::Picture> RunPicture(int index);
    playback::SlideshowRun& Run() { return *run_; }
    // This editor's work folder (claimed at first use), ending in "/".
    const std::string& WorkFolder();
    int32_t BackgroundColor() const { return backgroundColor_; }
    playback::SongControl& Songs() { return *songs_; }
    // The count texts of the three lists.
    void SetCountTexts();

    // Controls by component name.
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr, *ListBox3 = nullptr;
    ThumbStrip* ThumbStrip1 = nullptr;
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
                *btnDeleteAllImages = nullptr, *DeleteSongsBtn = nullptr,
                *DeleteAllSongsBtn = nullptr;
    QToolButton *btnOpenImage = nullptr, *AddSongsBtn = nullptr, *bt_RunSlideshow = nullptr,
                *bt_OpenSlideshow = nullptr, *bt_SaveSlideshow = nullptr, *bt_CreateExe = nullptr,
                *bt_ExportVideo = nullptr, *bt_NewSlideshow = nullptr, *bt_About = nullptr,
                *bt_Help = nullptr, *bt_Exit = nullptr;
    QToolButton* bt_ExportWebPage = nullptr;
    QPushButton *btnPictureSettings = nullptr, *btnFitToMusic = nullptr;
    PictureSettingsDialog* PictureSettings = nullptr;  // made when first opened
    QWidget* EditingPanel = nullptr;  // everything above the run view
    QTabWidget* PageControl1 = nullptr;
    HelpTextView* HelpView = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs a handler; an error ends it, puts the status line, the progress
    // bar and the loading overlay back as they were, and is shown with its
    // text. Afterwards the title follows the slideshow.
    void Handle(const std::function<void()>& handler);
    // The slideshow now matches the package at `packagePath` (empty: none).
    void MarkClean(const std::string& packagePath);
    // A save to `path` succeeded: the status line says where.
    void SavedTo(const std::string& path);
    void RefreshTitle();
    void InstallShortcuts();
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
    // Time line helpers shared by the commands.
    void ConnectStrip();
    // Adds picture files on the worker threads, thumbnails appearing as
    // they come; Esc stops. The names of files that could not be read are
    // added to `unreadable`, the files' notes to `notes`.
    void AddPictureFiles(const std::vector<std::string>& files, std::vector<std::string>& names,
                         std::vector<std::string>& unreadable, std::vector<std::string>& notes);
    // One message after an addition: the files that could not be read, then
    // the notes.
    void ReportAdding(const std::vector<std::string>& unreadable,
                      const std::vector<std::string>& notes);
    std::string SourcesFolder();
    void PruneSources();
    void SetWorkingEntry(int index);
    void TurnWorkingPicture(bool clockwise);
    void StoreEdit(std::shared_ptr<const imaging::Picture> picture);
    void SelectEntry(int index);
    void TimelineChanged();
    void ShowImageCount();
    void OpenPictureDialog(QDialog* dialog);
    std::string ImagesFolder();
    // Status panel and its progress bar.
    void SetStatus(const std::string& text);
    void ShowProgress(int maximum, int position);
    void HideProgress();
    // Project helpers.
    void EmptyDocument();
    void ApplyPreferences(const PlaybackPreferences& prefs);
    PlaybackPreferences CurrentPreferences() const;
    // The pictures' own settings as a package holds them.
    SlideSettingsList SlideList() const { return timeline_.SlideList(showSlides_); }
    playback::ShowContent ExportedShow() const;
    void WritePackageTo(const std::string& path);
    void ShowPlayListChange();
    std::vector<std::string> PlayListPaths() const;
    void AddToPlayList(const std::vector<std::string>& paths);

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
    document::Timeline timeline_;
    // The show-wide part of the pictures' settings (automatic motion).
    SlideSettingsList showSlides_;
    DocumentState document_;
    std::vector<std::string> refusedSongs_;
    // The working picture: the selected entry's, decoded when first asked
    // for, or one a dialog put in its place.
    mutable std::shared_ptr<const imaging::Picture> working_;
    document::SourcePtr workingSource_;
    std::unique_ptr<FormRunWindow> runWindow_;
    std::unique_ptr<playback::SlideshowRun> run_;
    std::unique_ptr<WorkFolderLock> workLock_;
    int32_t backgroundColor_ = 0;  // the colour dialog's colour, red in the low byte
    web::Reduce webReduce_ = web::Reduce::kAuto;  // the web page export's last choice
    bool activated_ = false;
    bool shown_ = false;
    bool updatingLists_ = false;
};

}  // namespace qv::editor
