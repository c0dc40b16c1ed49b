// The main window's controls: built once, with the captions, hints, limits
// and defaults of the window, placed at fixed positions in a fixed-size
// client area of 822 × 499.
#include <algorithm>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "common/preferences.h"
#include "editor/core/document_state.h"
#include "editor/effect_entry_delegate.h"
#include "editor/gradient.h"
#include "editor/help_view.h"
#include "editor/icons.h"
#include "editor/picture_view_widget.h"
#include "editor/slideshow_unit.h"
#include "editor/thumb_strip.h"

namespace qv::editor {
namespace {

// The client area is fixed at 822 × 499, and every panel is sized from these figures. For example,
// the tabs get 822 − 192 − 6 = 624 pixels of width and 499 − 60 − 21 − 5 = 413 of height. That
// leaves the help panel from x = 630 and the status bar from y = 478.
constexpr int kClientWidth = 822, kClientHeight = 499;
constexpr int kToolBarHeight = 60, kHelpWidth = 192, kStatusHeight = 21;
const QColor kNavy(0, 0, 128);

// Creates a widget of type W as a child of `parent`, so Qt deletes it together with the parent. It
// also sets the object name and the geometry in the parent's coordinates.
template <typename W>
W* Make(QWidget* parent, const char* name, QRect geometry) {
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}

// The tool tip set here is the one that InstallShortcuts later extends with the key name, so
// InstallShortcuts has to run after the layout is built.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint,
                    QRect geometry) {
    auto* b = Make<QPushButton>(parent, name, geometry);
    b->setText(caption);
    b->setToolTip(hint);
    return b;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* l = Make<QLabel>(parent, name, geometry);
    l->setText(text);
    return l;
}

// Sets the bold font and the WindowText colour on this widget only. The widget's children keep
// their own font and palette.
void MakeBold(QWidget* w, const QColor& colour) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

QGroupBox* Group(QWidget* parent, const char* name, const char* title, QRect geometry) {
    auto* g = Make<QGroupBox>(parent, name, geometry);
    g->setTitle(title);
    return g;
}

// A spin box changed with its arrows only: typing into the field is off.
QSpinBox* ArrowSpin(QWidget* parent, const char* name, int minimum, int maximum, int step,
                    int value, QRect geometry) {
    auto* s = Make<QSpinBox>(parent, name, geometry);
    s->setRange(minimum, maximum);
    s->setSingleStep(step);
    s->setValue(value);
    // The spin box's embedded line edit is found as a child and made read-only. If no such child
    // is found, this step is skipped.
    if (auto* field = s->findChild<QLineEdit*>()) field->setReadOnly(true);
    // Turning off the context menu also removes its editing actions, so the arrows stay the only
    // way to change the value.
    s->setContextMenuPolicy(Qt::NoContextMenu);
    return s;
}

QListWidget* ListBox(QWidget* parent, const char* name, QRect geometry) {
    auto* l = Make<QListWidget>(parent, name, geometry);
    // Only one row can be selected at a time. The uniform-size flag lets the view size every row
    // from one measurement.
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformItemSizes(true);
    return l;
}

}  // namespace

void TSlideshowForm::BuildLayout() {
    setObjectName("SlideshowForm");
    setWindowTitle(QString::fromStdString(ProgramTitle()));
    // No maximize button is among the flags, which matches the fixed size set next.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // This must come before `rect()` is used below, so that the editing panel gets the full 822 ×
    // 499.
    setFixedSize(kClientWidth, kClientHeight);
    setWindowIcon(ProgramIcon(128));

    // The run view lies underneath the editing panel; a run hides the panel.
    PictureView4 = new PictureViewWidget(host_, this);
    PictureView4->setObjectName("PictureView4");
    PictureView4->setGeometry(0, 0, kClientWidth, kClientHeight);
    // Strong focus lets the run view receive key presses, such as the Esc that Label1 mentions,
    // while a run is showing.
    PictureView4->setFocusPolicy(Qt::StrongFocus);

    // The editing panel is created after PictureView4 as a sibling over the same rectangle, so it
    // stacks on top and covers the run view until it is hidden.
    EditingPanel = Make<GradientPanel>(this, "EditingPanel", rect());
    BuildToolBar();
    // The tab widget sits at (2, 62) with a size of 624 × 413. Its right edge ends before the help
    // panel at x = 630, and its bottom ends before the status bar at y = 478.
    PageControl1 = Make<QTabWidget>(EditingPanel, "PageControl1",
                                    QRect(2, kToolBarHeight + 2, kClientWidth - kHelpWidth - 6,
                                          kClientHeight - kToolBarHeight - kStatusHeight - 5));
    // The pages are created without a parent; `addTab` reparents them to the tab widget.
    auto* images = new QWidget;
    auto* music = new QWidget;
    auto* slideshow = new QWidget;
    images->setObjectName("TabImages");
    music->setObjectName("TabMusic");
    slideshow->setObjectName("TabSlideshow");
    PageControl1->addTab(images, "Images");
    PageControl1->addTab(music, "Music");
    PageControl1->addTab(slideshow, "Slideshow");
    // Index 0 is Images. AddSongsBtnClick switches to index 1 (Music) itself.
    PageControl1->setCurrentIndex(0);
    BuildImagesPage(images);
    BuildMusicPage(music);
    BuildSlideshowPage(slideshow);
    BuildHelpPanel();
    BuildStatusPanel();
}

void TSlideshowForm::BuildToolBar() {
    auto* bar = Make<QWidget>(EditingPanel, "ToolBar1", QRect(0, 0, kClientWidth, kToolBarHeight));
    // `x` is the left edge of the next control. Both lambdas capture it by reference and advance
    // it, so the call order below sets the left-to-right order.
    int x = 1;
    // A narrow face keeps the longest captions ("Add Image(s)...") whole.
    QFont captionFont(HelpFontFamily());
    captionFont.setPixelSize(12);
    // `slot` is a reference to the form's member pointer, so each call stores the new button in
    // its field.
    auto button = [&](QToolButton*& slot, const char* name, const char* caption, const char* hint,
                      ToolGlyph glyph) {
        // Each button as wide as its caption needs, so that eleven fit.
        const int width =
            std::clamp(QFontMetrics(captionFont).horizontalAdvance(caption) + 10, 56, 96);
        slot = Make<QToolButton>(bar, name, QRect(x, 1, width, 58));
        slot->setText(caption);
        slot->setToolTip(hint);
        slot->setIcon(QIcon(ToolBarGlyph(glyph)));
        slot->setIconSize(QSize(32, 32));
        slot->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        slot->setAutoRaise(true);
        slot->setFont(captionFont);
        x += width;
    };
    auto separator = [&] {
        // A 2-px sunken vertical line is drawn at x + 1, and the separator takes 4 px of the row.
        auto* line = Make<QFrame>(bar, "ToolSeparator", QRect(x + 1, 6, 2, 48));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        x += 4;
    };
    button(btnOpenImage, "btnOpenImage", "Add Image(s)...", "Add Image(s) to Slideshow",
           ToolGlyph::kAddImages);
    button(AddSongsBtn, "AddSongsBtn", "Add Song(s)...", "Add Song(s) to Slideshow",
           ToolGlyph::kAddSongs);
    separator();
    button(bt_RunSlideshow, "bt_RunSlideshow", "Run", "Run Slideshow", ToolGlyph::kRun);
    separator();
    button(bt_OpenSlideshow, "bt_OpenSlideshow", "Open ...", "Open Slideshow", ToolGlyph::kOpen);
    button(bt_SaveSlideshow, "bt_SaveSlideshow", "Save...", "Save Slideshow", ToolGlyph::kSave);
    button(bt_CreateExe, "bt_CreateExe", "Create EXE...", "Create EXE file...",
           ToolGlyph::kCreateExe);
    button(bt_ExportVideo, "bt_ExportVideo", "Export Video...", "Export Video file...",
           ToolGlyph::kExportVideo);
    button(bt_ExportWebPage, "bt_ExportWebPage", "Web Page...", "Export Web Page...",
           ToolGlyph::kExportWebPage);
    separator();
    button(bt_NewSlideshow, "bt_NewSlideshow", "Clear All", "Clear All", ToolGlyph::kClearAll);
    separator();
    button(bt_About, "bt_About", "About", "About", ToolGlyph::kAbout);
    button(bt_Help, "bt_Help", "Help", "Help", ToolGlyph::kHelp);
    separator();
    button(bt_Exit, "bt_Exit", "Exit", "Exit", ToolGlyph::kExit);
}

void TSlideshowForm::BuildImagesPage(QWidget* page) {
    Label12 = Label(page, "Label12", "Images for Slideshow", QRect(8, 6, 400, 18));
    MakeBold(Label12, Qt::gray);

    // The strip is given `timeline_`, the same object that the project and picture commands
    // change.
    ThumbStrip1 = new ThumbStrip(timeline_, page);
    ThumbStrip1->setObjectName("ThumbStrip1");
    ThumbStrip1->setGeometry(8, 26, 600, 240);

    // The overlay is centred on the strip: the strip spans 8..608 × 26..266 and this label spans
    // 208..408 × 116..176, so both centres are at (308, 146). It is created after the strip, so it
    // stacks above it.
    Panel3 = Label(page, "Panel3", "Loading...", QRect(208, 116, 200, 60));
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setFrameShadow(QFrame::Raised);
    // The filled background makes the overlay opaque over the thumbnails. LoadSlideshow shows it,
    // and BusyIndicators hides it again.
    Panel3->setAutoFillBackground(true);
    MakeBold(Panel3, kNavy);
    Panel3->hide();

    auto* operations =
        Group(page, "GroupOperations", "Operations with Image", QRect(8, 272, 220, 108));
    bt_FullScreen =
        Button(operations, "bt_FullScreen", "Full Screen", "Full Screen", QRect(10, 20, 200, 26));
    btnText =
        Button(operations, "btnText", "Add Text...", "Add Text to Image", QRect(10, 48, 200, 26));
    bt_ColorCorrection = Button(operations, "bt_ColorCorrection", "Color Correction...",
                                "Color Correction", QRect(10, 76, 200, 26));

    auto* flip = Group(page, "GroupFlip", "Flip Image", QRect(236, 272, 180, 108));
    btnFlipLeft =
        Button(flip, "btnFlipLeft", "Flip Left", "Flip Image Left", QRect(10, 24, 160, 30));
    btnFlipRight =
        Button(flip, "btnFlipRight", "Flip Right", "Flip Image Right", QRect(10, 62, 160, 30));

    auto* removing =
        Group(page, "GroupRemovingImages", "Removing Image(s)", QRect(424, 272, 184, 108));
    btnDeleteImage = Button(removing, "btnDeleteImage", "Remove",
                            "Remove Selected Image from Slideshow", QRect(10, 24, 164, 30));
    btnDeleteAllImages = Button(removing, "btnDeleteAllImages", "Remove All",
                                "Remove All Images from Slideshow", QRect(10, 62, 164, 30));

    // The hidden working picture of the picture commands.
    BasicImage = Make<QLabel>(page, "BasicImage", QRect(0, 0, 1, 1));
    BasicImage->hide();
}

void TSlideshowForm::BuildMusicPage(QWidget* page) {
    Label6 = Label(page, "Label6", "Play List", QRect(8, 6, 400, 18));
    MakeBold(Label6, Qt::gray);
    // Each item's text is a song path: PlayListPaths reads the texts back as the list of files.
    ListBox3 = ListBox(page, "ListBox3", QRect(8, 26, 600, 200));
    ListBox3->setToolTip("Play List");

    auto* removing = Group(page, "GroupRemovingSongs", "Removing Song(s)", QRect(8, 234, 200, 100));
    DeleteSongsBtn =
        Button(removing, "DeleteSongsBtn", "Remove", "Remove Song", QRect(10, 24, 180, 30));
    DeleteAllSongsBtn = Button(removing, "DeleteAllSongsBtn", "Remove All",
                               "Remove All Songs from Slideshow", QRect(10, 60, 180, 30));

    Label4 = Label(page, "Label4", "Song: ", QRect(222, 240, 44, 18));
    Label5 = Label(page, "Label5", "", QRect(266, 240, 342, 18));
    Label2 = Label(page, "Label2", "Song Duration (Sec):", QRect(222, 262, 140, 18));
    // Label3 holds the selected song's duration. The song commands clear it when the list empties.
    Label3 = Label(page, "Label3", "0", QRect(362, 262, 120, 18));
    bt_Play = Button(page, "bt_Play", "Play", "Play", QRect(222, 290, 90, 30));
    // The button is checkable, so it keeps a pressed state between clicks instead of springing
    // back.
    bt_Play->setCheckable(true);
    Label11 = Label(page, "Label11", "Volume:", QRect(330, 296, 56, 18));
    VolumeBar = Make<QSlider>(page, "VolumeBar", QRect(388, 292, 220, 26));
    VolumeBar->setOrientation(Qt::Horizontal);
    VolumeBar->setRange(kMinVolume, kMaxVolume);
    // The start value is the default volume. ApplyPreferences overwrites it when a package is
    // loaded, and CurrentPreferences reads it back when saving.
    VolumeBar->setValue(PlaybackPreferences{}.volume);
    VolumeBar->setToolTip("Volume");
    ProgressBar1 = Make<QProgressBar>(page, "ProgressBar1", QRect(222, 330, 386, 16));
    ProgressBar1->setTextVisible(false);
    // This progress bar starts hidden, and nothing in this builder shows it.
    ProgressBar1->hide();
}

void TSlideshowForm::BuildSlideshowPage(QWidget* page) {
    // The default preferences supply the spin boxes' start values. bt_NewSlideshowClick resets the
    // spin boxes to the same defaults.
    const PlaybackPreferences defaults;
    auto* prefs = Group(page, "GroupPreferences", "Slideshow Preferences", QRect(4, 2, 608, 380));

    GroupBrowser = Group(prefs, "GroupBrowser", "Browser Effects: 212", QRect(8, 18, 176, 354));
    PictureView1 = new PictureViewWidget(host_, GroupBrowser);
    PictureView1->setObjectName("PictureView1");
    PictureView1->setGeometry(28, 22, 120, 120);
    ListBox1 = ListBox(GroupBrowser, "ListBox1", QRect(6, 148, 164, 200));
    // The delegate is created with the list as its parent, so it is deleted together with the
    // list.
    ListBox1->setItemDelegate(new EffectEntryDelegate(ListBox1));
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The four arrays are parallel and indexed by `i`. The buttons stack at y = 150, 184, 218 and
    // 252, at x 189..221, in the gap between the browser group (ending at x 184) and the chosen
    // group (starting at x 226).
    const char* captions[] = {">", ">>", "<<", "<"};
    const char* hints[] = {"Add Effect", "Add All Effects", "Remove All Effects", "Remove Effect"};
    // These hold the addresses of the member pointers, so the loop writes each new button into its
    // field.
    QPushButton** targets[] = {&EffectButton1, &EffectButton2, &EffectButton3, &EffectButton4};
    const char* names[] = {"EffectButton1", "EffectButton2", "EffectButton3", "EffectButton4"};
    for (int i = 0; i < 4; ++i)
        *targets[i] =
            Button(prefs, names[i], captions[i], hints[i], QRect(189, 150 + 34 * i, 32, 26));

    GroupChosen = Group(prefs, "GroupChosen", "Effects for Slideshow", QRect(226, 18, 176, 354));
    PictureView3 = new PictureViewWidget(host_, GroupChosen);
    PictureView3->setObjectName("PictureView3");
    PictureView3->setGeometry(28, 22, 120, 120);
    ListBox2 = ListBox(GroupChosen, "ListBox2", QRect(6, 148, 164, 200));
    ListBox2->setItemDelegate(new EffectEntryDelegate(ListBox2));
    ListBox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Label7 = Label(prefs, "Label7", "Slideshow Duration (sec):", QRect(410, 22, 160, 18));
    Label10 = Label(prefs, "Label10", "0", QRect(570, 22, 34, 18));
    Label9 = Label(prefs, "Label9", "All Songs Duration (sec):", QRect(410, 42, 160, 18));
    Label8 = Label(prefs, "Label8", "0", QRect(570, 42, 34, 18));

    Shape1 = Make<QFrame>(prefs, "Shape1", QRect(418, 74, 33, 33));
    Shape1->setFrameShape(QFrame::Box);
    // The filled background makes the frame show its palette colour as a swatch beside the
    // Color... button.
    Shape1->setAutoFillBackground(true);
    btnBackColor =
        Button(prefs, "btnBackColor", "Color...", "Background Color", QRect(410, 112, 50, 26));

    auto* duration = Group(prefs, "GroupDuration", "Duration (MSec)", QRect(468, 66, 134, 52));
    // Duration steps by 10 ms and view time by 1 s. Because typing is off, the user can only reach
    // values along these steps, within the min and max constants.
    spnDuration = ArrowSpin(duration, "spnDuration", kMinDuration, kMaxDuration, 10,
                            defaults.duration, QRect(8, 20, 118, 24));
    auto* view = Group(prefs, "GroupViewSlide", "View Slide (Sec)", QRect(468, 122, 134, 52));
    spnViewSlide = ArrowSpin(view, "spnViewSlide", kMinViewTime, kMaxViewTime, 1, defaults.viewTime,
                             QRect(8, 20, 118, 24));

    CheckBox3 = Make<QCheckBox>(prefs, "CheckBox3", QRect(412, 186, 190, 22));
    // CheckBox3 and CheckBox4 are the random-effect and replay preferences. CurrentPreferences and
    // ApplyPreferences read and set them.
    CheckBox3->setText("Random Effect");
    CheckBox4 = Make<QCheckBox>(prefs, "CheckBox4", QRect(412, 210, 190, 22));
    CheckBox4->setText("Replay Slideshow");

    btnAssociate =
        Button(prefs, "btnAssociate", "Associate with program",
               "Associate slideshow file (*.qv2) with program", QRect(410, 244, 192, 30));

    btnPictureSettings = Button(prefs, "btnPictureSettings", "Picture Settings...",
                                "The selected pictures' own view time, transition and motion",
                                QRect(410, 278, 192, 26));
    btnFitToMusic = Button(prefs, "btnFitToMusic", "Fit to Music",
                           "One view time for every picture so the show lasts as long as the play list",
                           QRect(410, 308, 192, 26));
    Label1 =
        Label(prefs, "Label1", "In Run Slideshow mode press ESC to Exit", QRect(410, 336, 192, 40));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    // Bold in the palette's normal text colour, unlike the gray headings and the navy help texts.
    MakeBold(Label1, palette().color(QPalette::WindowText));
}

// The keyboard commands, each also named in its control's tool tip. The
// window's own keys act only while the editing panel shows (not in a run);
// Delete and Ctrl+A act on the list that has the focus.
void TSlideshowForm::InstallShortcuts() {
    // One row per key. A null `scope` makes a window-wide key, and a null `hinted` leaves every
    // tool tip as it is.
    struct Key {
        QKeySequence keys;
        QWidget* scope;  // nullptr: the whole window
        void (TSlideshowForm::*handler)();
        QWidget* hinted;  // the control whose tool tip names the key
    };
    const Key keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), nullptr, &TSlideshowForm::bt_OpenSlideshowClick,
         bt_OpenSlideshow},
        {QKeySequence(Qt::CTRL | Qt::Key_S), nullptr, &TSlideshowForm::bt_SaveSlideshowClick,
         bt_SaveSlideshow},
        {QKeySequence(Qt::Key_F1), nullptr, &TSlideshowForm::bt_HelpClick, bt_Help},
        {QKeySequence(Qt::Key_F5), nullptr, &TSlideshowForm::bt_RunSlideshowClick, bt_RunSlideshow},
        {QKeySequence(Qt::Key_Delete), ThumbStrip1, &TSlideshowForm::btnDeleteImageClick,
         btnDeleteImage},
        {QKeySequence(Qt::CTRL | Qt::Key_A), ThumbStrip1, &TSlideshowForm::SelectAllPictures,
         nullptr},
        {QKeySequence(Qt::Key_Delete), ListBox3, &TSlideshowForm::DeleteSongsBtnClick,
         DeleteSongsBtn},
    };
    for (const Key& key : keys) {
        // The shortcut is owned by its scope widget, or by the form, so it is deleted with that
        // owner.
        auto* shortcut = new QShortcut(key.keys, key.scope ? key.scope : this);
        shortcut->setContext(key.scope ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
        // The handler is copied into a local so that the lambda captures it by value. The `keys`
        // array is local and ends with this function, while the lambda lives on.
        const auto handler = key.handler;
        connect(shortcut, &QShortcut::activated, this, [this, handler] {
            // While a run hides the editing panel, every key here does nothing.
            if (!EditingPanel->isHidden()) Handle([&] { (this->*handler)(); });
        });
        if (key.hinted)
            key.hinted->setToolTip(
                QString("%1 (%2)").arg(key.hinted->toolTip(), key.keys.toString()));
    }
}

void TSlideshowForm::BuildHelpPanel() {
    // The top (62) and height (413) are the same figures as the tab widget's, so the two panels
    // line up. The panel spans x 630..820.
    const int top = kToolBarHeight + 2;
    const int height = kClientHeight - kToolBarHeight - kStatusHeight - 5;
    auto* panel = Make<QFrame>(EditingPanel, "PanelHelp",
                               QRect(kClientWidth - kHelpWidth, top, kHelpWidth - 2, height));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* title = Label(panel, "LabelMagicHelp", "Magic Help", QRect(0, 4, kHelpWidth - 2, 20));
    title->setAlignment(Qt::AlignCenter);
    MakeBold(title, kNavy);
    HelpView = new HelpTextView(panel);
    HelpView->setObjectName("HelpView");
    // The view fills the panel below the 20-px title: 186 wide and 413 − 28 = 385 high.
    HelpView->setGeometry(2, 26, kHelpWidth - 6, height - 28);
}

void TSlideshowForm::BuildStatusPanel() {
    // The status bar spans the full width along the bottom 21 pixels, from y = 478.
    Panel5 = Label(EditingPanel, "Panel5", "",
                   QRect(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight));
    Panel5->setFrameShape(QFrame::Panel);
    Panel5->setFrameShadow(QFrame::Sunken);
    Panel5->setIndent(4);
    MakeBold(Panel5, kNavy);
    // The bar sits at x = 420 inside the status panel. It is 400 wide and 17 high, leaving a 2-px
    // margin on each side. It stays hidden until a load or save shows it.
    ProgressBar2 = Make<QProgressBar>(Panel5, "ProgressBar2",
                                      QRect(kClientWidth - 402, 2, 400, kStatusHeight - 4));
    ProgressBar2->setTextVisible(false);
    ProgressBar2->hide();
}

}  // namespace qv::editor
