// The main window's life: creation, showing, activation, closing and the
// wiring of controls to handlers.
#include "editor/slideshow_unit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <stdexcept>

#include "common/file_services.h"
#include "common/paths.h"
#include "common/preferences.h"
#include "common/work_folders.h"
#include "editor/core/help_texts.h"
#include "editor/core/sample_pictures.h"
#include "editor/core/window_cascade.h"
#include "editor/dialogs/common_color_unit.h"
#include "editor/dialogs/full_screen_unit.h"
#include "editor/dialogs/text_unit.h"
#include "editor/form_run_window.h"
#include "editor/form_song_controls.h"
#include "editor/gradient.h"
#include "editor/help_view.h"
#include "editor/picture_view_widget.h"
#include "editor/thumb_strip.h"

namespace qv::editor {

// The order of steps matters here. BuildLayout must run before anything that is handed a control,
// songControls_ before songs_, and runWindow_ and songs_ before run_. ConnectHandlers and
// FormCreate need all of these. MarkClean("") comes last, so the freshly reset slideshow counts as
// unmodified.
TSlideshowForm::TSlideshowForm(FormServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      host_(services_.host),
      dialogs_(services_.dialogs),
      samples_(DrawSamplePictures()) {
    // Timer1 ticks every 2000 ms once FormShow enables it. Each tick goes through Handle, so an
    // exception from Timer1Timer becomes a message box instead of escaping the event loop.
    timer1_ = host_.CreateTimer();
    timer1_->SetInterval(2000);
    timer1_->OnTimer = [this] { Handle([this] { Timer1Timer(); }); };
    timer2_ = host_.CreateTimer();
    // The interval is the default preferences' viewTime times 1000; for example, a viewTime of 5
    // gives 5000. The timer is created but not enabled here.
    timer2_->SetInterval(static_cast<uint32_t>(PlaybackPreferences{}.viewTime) * 1000u);
    timer2_->OnTimer = [this] { Handle([this] { Timer2Timer(); }); };

    BuildLayout();
    // previews_ needs PictureView1 and PictureView3, which exist only after BuildLayout, and
    // samples_, which the initializer list already drew.
    previews_ =
        std::make_unique<EffectPreviews>(PictureView1->View(), PictureView3->View(), samples_);
    songControls_ = std::make_unique<FormSongControls>(
        MusicWidgets{ListBox3, bt_Play, AddSongsBtn, DeleteSongsBtn, DeleteAllSongsBtn, Label3,
                     Label5, ProgressBar1, CheckBox4, VolumeBar});
    // songs_ is given *songControls_. songControls_ is declared before songs_, so it is also
    // destroyed after it.
    songs_ = std::make_unique<playback::SongControl>(*songControls_, host_, services_.output);
    // The picture dialogs work on this window's working picture.
    if (services_.textForm) services_.textForm->SetWorkingPicture(this);
    if (services_.colorForm) services_.colorForm->SetWorkingPicture(this);
    if (services_.fullScreenForm) services_.fullScreenForm->SetWorkingPicture(this);
    // run_ is handed *runWindow_ and songs_.get(), so both must already exist. runWindow_ is
    // declared before run_, so it outlives it.
    runWindow_ = std::make_unique<FormRunWindow>(*this);
    run_ = std::make_unique<playback::SlideshowRun>(*runWindow_, PictureView4->View(), songs_.get(),
                                                    host_);
    ConnectHandlers();
    FormCreate();
    // An empty path records that the slideshow matches no package. Modified later compares the
    // current content against this state.
    MarkClean("");

    // Centred on the desktop; a later editor's window a step aside from
    // the earlier ones (claiming the work folder tells which one this is).
    QPoint cascade;
    // WorkFolder claims the work folder on this first call. If claiming or counting throws,
    // cascade stays (0,0) and the window is simply centred.
    try {
        const int offset = CascadeOffset(OtherEditorsRunning(WorkFolder()));
        cascade = QPoint(offset, offset);
    } catch (const std::exception&) {
        // An unusable work root is reported by the first command needing it.
    }
    // Without a primary screen the window keeps its default position. Otherwise its centre goes to
    // the available area's centre: an area of 1920x1040 has its centre at (959,519), and an
    // 800x600 window has its centre at (399,299), which moves the window to (560,220) plus the
    // cascade.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center() + cascade);
    }
}

// After FormDestroy stops drops, both timers are disabled so that no tick reaches a handler while
// the members are torn down.
TSlideshowForm::~TSlideshowForm() {
    FormDestroy();
    timer1_->SetEnabled(false);
    timer2_->SetEnabled(false);
}

namespace {

// The status line, its progress bar and the loading overlay as a command
// found them.
struct StatusPanels {
    QString status;
    // These are the visibility of ProgressBar2 and Panel3 and the progress bar's range and value.
    bool progressShown = false, overlayShown = false;
    int maximum = 0, position = 0;
};

}  // namespace

void TSlideshowForm::Handle(const std::function<void()>& handler) {
    // While Panel5 is null (before BuildLayout), nothing is snapshotted, restored or refreshed.
    // Panel5 stands for ProgressBar2 and Panel3 existing too.
    StatusPanels before;
    if (Panel5) {
        // isVisibleTo(this) records visibility relative to the window, so the snapshot holds even
        // while the window itself is hidden.
        before = {Panel5->text(), ProgressBar2->isVisibleTo(this), Panel3->isVisibleTo(this),
                  ProgressBar2->maximum(), ProgressBar2->value()};
    }
    try {
        handler();
    } catch (const std::exception& e) {
        if (Panel5) {
            SetStatus(before.status.toStdString());
            ProgressBar2->setMaximum(before.maximum);
            ProgressBar2->setValue(before.position);
            ProgressBar2->setVisible(before.progressShown);
            Panel3->setVisible(before.overlayShown);
        }
        host_.ShowMessage(e.what());
    }
    // The title is refreshed after success and after a caught error alike, since a handler may
    // have changed the slideshow before it failed.
    if (Panel5) RefreshTitle();
}

void TSlideshowForm::FormCreate() {
    // The time line and the working picture start empty; the time line
    // commands fill them. The effect lists come filled from EffectLists.
    effects_ = EffectLists();
    // previews_ must exist already; the constructor makes it before calling FormCreate.
    previews_->Reset();
    ShowEffectLists();
    // Label3 is one of the widgets handed to FormSongControls and starts at "0".
    Label3->setText("0");
    // The mouse-exit handler puts the help panel's default text in place before any control has
    // been entered.
    btnOpenImageMouseExit();
}

// FormShow runs once, from the first non-spontaneous show. The preview timer starts only from
// here.
void TSlideshowForm::FormShow() {
    setAcceptDrops(true);
    timer1_->SetEnabled(true);
    ApplyBackgroundColor(backgroundColor_);
    // The run view hides the mouse cursor.
    PictureView4->setCursor(Qt::BlankCursor);
    spnViewSlideChange();
    PreviewBrowserEffect();
    PreviewSlideshowEffect(true);
    SetCountTexts();
}

void TSlideshowForm::FormActivate() {
    // Only the first activation loads the command-line package: later ones
    // (a dialog closing) must not discard the user's work.
    if (activated_) return;
    activated_ = true;
    // Each argument after the first opens in its own window. Without openInOwnWindow, those
    // arguments are ignored.
    if (services_.openInOwnWindow)
        for (size_t i = 1; i < services_.arguments.size(); ++i)
            services_.openInOwnWindow(services_.arguments[i]);
    // With no arguments, the empty slideshow from FormCreate stays.
    if (!services_.arguments.empty()) LoadSlideshow(services_.arguments.front());
}

void TSlideshowForm::FormCloseQuery() {
    // Timers stop first so that no preview or run tick starts while the run, the music and the
    // work folder are being shut down.
    timer1_->SetEnabled(false);
    timer2_->SetEnabled(false);
    run_->StopForClose();
    if (songs_->Playing()) songs_->StopSong();
    // Music first: the songs in the work folder are no longer in use.
    const std::string work = WorkFolder();
    // Messages that DeleteFolderTree reports through the hook are shown in message boxes.
    if (IsFolder(work)) {
        DeleteFolderHooks hooks;
        hooks.report = [this](const std::string& message) { host_.ShowMessage(message); };
        DeleteFolderTree(work, hooks);
    }
}

void TSlideshowForm::FormDestroy() {
    setAcceptDrops(false);
}

void TSlideshowForm::bt_ExitClick() {
    close();
}

void TSlideshowForm::SetCountTexts() {
    // PictureCount reads the time line, while the play list count comes from ListBox3's rows.
    Label12->setText(QString("Image(s) for Slideshow: %1 image(s)").arg(PictureCount()));
    Label6->setText(QString("Play List: %1 song(s)").arg(ListBox3->count()));
    GroupChosen->setTitle(QString::fromStdString(effects_.ChosenCaption()));
}

int TSlideshowForm::PictureCount() const {
    return timeline_.Count();
}

const std::string& TSlideshowForm::WorkFolder() {
    // The lock is created on the first call; later calls return the same folder. If
    // WorkFolderLock's constructor throws, workLock_ stays null and the next call tries again.
    if (!workLock_) workLock_ = std::make_unique<WorkFolderLock>();
    return workLock_->Folder();
}

void TSlideshowForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resize events can arrive before BuildLayout creates these controls. While EditingPanel is
    // hidden, its geometry is left as it was.
    if (!PictureView4 || !EditingPanel) return;
    // The run view fills the client area, also in the maximised run.
    PictureView4->setGeometry(rect());
    if (!EditingPanel->isHidden()) EditingPanel->setGeometry(rect());
}

void TSlideshowForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole client area is painted with the gradient at each paint.
    PaintWindowGradient(painter, rect());
}

void TSlideshowForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows and any show after the first are ignored, so FormShow runs only once.
    if (event->spontaneous() || shown_) return;
    shown_ = true;
    Handle([this] { FormShow(); });
}

void TSlideshowForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Every activation reaches FormActivate; its activated_ flag limits the work to the first one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Handle([this] { FormActivate(); });
}

void TSlideshowForm::closeEvent(QCloseEvent* event) {
    // Unsaved work is asked about first; Cancel (or a failed save) keeps
    // the window open.
    bool close = false;
    // If MaySetSlideshowAside throws, Handle shows the error, close stays false and the window
    // stays open.
    Handle([&] { close = MaySetSlideshowAside(); });
    if (!close) {
        event->ignore();
        return;
    }
    // An error from FormCloseQuery is shown, but the close still goes ahead.
    Handle([this] { FormCloseQuery(); });
    event->accept();
}

bool TSlideshowForm::eventFilter(QObject* watched, QEvent* event) {
    // Only Escape on the run view is consumed. Other keys there return false and are delivered
    // normally.
    if (watched == PictureView4 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // 27 is the ASCII Escape code, which the run's key handler receives.
            Handle([this] { PictureView4KeyPress(27); });
            return true;
        }
        return false;
    }
    // Enter and Leave events from the watched controls update the help panel, keyed by the
    // control's object name. The event is then passed to the base class filter, not consumed.
    if (event->type() == QEvent::Enter)
        Handle([&] { ControlMouseEnter(watched->objectName()); });
    else if (event->type() == QEvent::Leave)
        Handle([this] { btnOpenImageMouseExit(); });
    return QWidget::eventFilter(watched, event);
}

void TSlideshowForm::WatchForHelp(QWidget* control) {
    control->installEventFilter(this);
}

void TSlideshowForm::ConnectHandlers() {
    // The generic lambda takes any button type. handler is captured by value, because each
    // connection outlives ConnectHandlers, and every click runs through Handle.
    auto click = [this](auto* button, void (TSlideshowForm::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { Handle([&] { (this->*handler)(); }); });
    };
    click(bt_Exit, &TSlideshowForm::bt_ExitClick);
    click(bt_About, &TSlideshowForm::bt_AboutClick);
    click(bt_Help, &TSlideshowForm::bt_HelpClick);
    click(bt_RunSlideshow, &TSlideshowForm::bt_RunSlideshowClick);
    click(EffectButton1, &TSlideshowForm::EffectButton1Click);
    click(EffectButton2, &TSlideshowForm::EffectButton2Click);
    click(EffectButton3, &TSlideshowForm::EffectButton3Click);
    click(EffectButton4, &TSlideshowForm::EffectButton4Click);
    click(btnBackColor, &TSlideshowForm::btnBackColorClick);
    click(btnAssociate, &TSlideshowForm::btnAssociateClick);
    click(bt_Play, &TSlideshowForm::bt_PlayClick);
    click(bt_NewSlideshow, &TSlideshowForm::bt_NewSlideshowClick);
    click(bt_OpenSlideshow, &TSlideshowForm::bt_OpenSlideshowClick);
    click(bt_SaveSlideshow, &TSlideshowForm::bt_SaveSlideshowClick);
    click(bt_CreateExe, &TSlideshowForm::bt_CreateExeClick);
    click(bt_ExportVideo, &TSlideshowForm::bt_ExportVideoClick);
    click(bt_ExportWebPage, &TSlideshowForm::bt_ExportWebPageClick);
    click(btnPictureSettings, &TSlideshowForm::btnPictureSettingsClick);
    click(btnFitToMusic, &TSlideshowForm::btnFitToMusicClick);
    click(btnOpenImage, &TSlideshowForm::btnOpenImageClick);
    click(btnDeleteImage, &TSlideshowForm::btnDeleteImageClick);
    click(btnDeleteAllImages, &TSlideshowForm::btnDeleteAllImagesClick);
    click(btnFlipLeft, &TSlideshowForm::btnFlipLeftClick);
    click(btnFlipRight, &TSlideshowForm::btnFlipRightClick);
    click(bt_FullScreen, &TSlideshowForm::bt_FullScreenClick);
    click(btnText, &TSlideshowForm::btnTextClick);
    click(bt_ColorCorrection, &TSlideshowForm::bt_ColorCorrectionClick);
    click(AddSongsBtn, &TSlideshowForm::AddSongsBtnClick);
    click(DeleteSongsBtn, &TSlideshowForm::DeleteSongsBtnClick);
    click(DeleteAllSongsBtn, &TSlideshowForm::DeleteAllSongsBtnClick);
    connect(ListBox3, &QListWidget::itemClicked, this,
            [this] { Handle([this] { ListBox3Click(); }); });
    ConnectStrip();
    PictureView4->installEventFilter(this);
    // currentRowChanged also fires when the row is changed from code, not only on a click.
    connect(ListBox1, &QListWidget::currentRowChanged, this,
            [this] { Handle([this] { ListBox1Click(); }); });
    connect(ListBox2, &QListWidget::currentRowChanged, this,
            [this] { Handle([this] { ListBox2Click(); }); });
    // valueChanged fires on setValue from code as well as on user edits.
    connect(spnViewSlide, &QSpinBox::valueChanged, this,
            [this] { Handle([this] { spnViewSlideChange(); }); });
    connect(spnDuration, &QSpinBox::valueChanged, this,
            [this] { Handle([this] { spnDurationChange(); }); });
    connect(VolumeBar, &QSlider::valueChanged, this,
            [this] { Handle([this] { VolumeBarChange(); }); });
    // Preferences without a handler of their own still change the title.
    for (QCheckBox* box : {CheckBox3, CheckBox4})
        connect(box, &QCheckBox::toggled, this, [this] { RefreshTitle(); });
    InstallShortcuts();

    // Names from ComponentsWithHelp that match no child widget are skipped silently.
    for (const std::string& name : ComponentsWithHelp())
        if (auto* control = findChild<QWidget*>(QString::fromStdString(name)))
            WatchForHelp(control);
    // Leaving the working picture also brings the default text back.
    WatchForHelp(BasicImage);
}

}  // namespace qv::editor
