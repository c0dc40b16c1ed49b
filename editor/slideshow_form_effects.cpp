// The Slideshow page: the effect lists, their buttons, the previews and the
// playback preferences.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>

#include "editor/core/slideshow_duration.h"
#include "editor/picture_view_widget.h"
#include "editor/slideshow_unit.h"

namespace qv::editor {
namespace {

// Same 0x00BBGGRR layout as the colour dialog: 0x00336699 gives r 0x99, g 0x66 and b 0x33.
gdi::Color ToGdi(int32_t colour) {
    return gdi::Color{static_cast<uint8_t>(colour & 0xff),
                      static_cast<uint8_t>((colour >> 8) & 0xff),
                      static_cast<uint8_t>((colour >> 16) & 0xff)};
}

void FillList(QListWidget* list, const std::vector<std::string>& lines, int selected) {
    // Signals stay blocked while refilling, so clearing and setting rows fires no click handlers
    // that would change the effect selection.
    const QSignalBlocker quiet(list);
    list->clear();
    QStringList items;
    items.reserve(static_cast<int>(lines.size()));
    for (const std::string& line : lines) items << QString::fromStdString(line);
    list->addItems(items);
    // Entries may be drawn shortened: the tool tip gives each one whole.
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setToolTip(list->item(row)->text());
    list->setCurrentRow(selected);
    // A negative selection leaves no row highlighted.
    if (selected < 0) list->clearSelection();
}

// The previews stand still while the window is minimised or has been
// hidden: nobody can see them then. (A window not shown yet, a form driven
// by a test, previews as usual.)
bool PreviewsCanBeSeen(const QWidget& window) {
    // The attribute is set once the window has been shown or hidden explicitly, so only a
    // deliberate hide stops the previews.
    if (window.testAttribute(Qt::WA_WState_ExplicitShowHide) && window.isHidden()) return false;
    // A window that is not visible yet still previews; a visible one previews unless minimised.
    return !window.isVisible() || !window.isMinimized();
}

}  // namespace

void TSlideshowForm::ShowEffectLists() {
    FillList(ListBox1, effects_.Browser(), effects_.BrowserSelected());
    FillList(ListBox2, effects_.Chosen(), effects_.ChosenSelected());
    GroupChosen->setTitle(QString::fromStdString(effects_.ChosenCaption()));
}

// Moves only the highlight, without refilling the list as ShowEffectLists does.
void TSlideshowForm::ShowChosenSelection() {
    const QSignalBlocker quiet(ListBox2);
    ListBox2->setCurrentRow(effects_.ChosenSelected());
    if (effects_.ChosenSelected() < 0) ListBox2->clearSelection();
}

void TSlideshowForm::ListBox1Click() {
    effects_.SelectBrowser(ListBox1->currentRow());
}

void TSlideshowForm::ListBox2Click() {
    effects_.SelectChosen(ListBox2->currentRow());
}

void TSlideshowForm::EffectButton1Click() {
    // Each effect button changes effects_ first, then refills both lists and the group caption
    // from it.
    effects_.AddEffect(*timer2_);
    ShowEffectLists();
}

void TSlideshowForm::EffectButton2Click() {
    effects_.AddAllEffects();
    ShowEffectLists();
}

void TSlideshowForm::EffectButton3Click() {
    effects_.RemoveAllEffects(*timer2_, host_);
    ShowEffectLists();
}

void TSlideshowForm::EffectButton4Click() {
    effects_.RemoveEffect(*timer2_, host_);
    ShowEffectLists();
}

void TSlideshowForm::spnViewSlideChange() {
    // The timer is stopped before the interval changes and started after, so it counts the full
    // new interval: 5 seconds becomes 5000 ms.
    timer2_->SetEnabled(false);
    timer2_->SetInterval(static_cast<uint32_t>(spnViewSlide->value()) * 1000u);
    UpdateSlideshowDuration();
    timer2_->SetEnabled(true);
}

void TSlideshowForm::spnDurationChange() {
    UpdateSlideshowDuration();
}

void TSlideshowForm::UpdateSlideshowDuration() {
    std::vector<SlideSettings> slides;
    for (const document::Entry& entry : timeline_.Entries()) slides.push_back(entry.slide.settings);
    // The total uses the transition duration, the view interval in milliseconds and each entry's
    // own slide settings.
    Label10->setText(
        QString::number(SlideshowDurationSeconds(spnDuration->value(), timer2_->Interval(), slides)));
}

void TSlideshowForm::btnBackColorClick() {
    if (std::optional<int32_t> colour = dialogs_.ChooseColor(backgroundColor_))
        ApplyBackgroundColor(*colour);
}

void TSlideshowForm::ApplyBackgroundColor(int32_t colour) {
    backgroundColor_ = colour;
    PaintSwatch();
    // The view gets the new background and redraws it, and update() schedules the widget's
    // repaint.
    PictureView4->View().SetBackground(ToGdi(colour));
    PictureView4->View().Refresh();
    PictureView4->update();
}

void TSlideshowForm::PaintSwatch() {
    const gdi::Color c = ToGdi(backgroundColor_);
    QPalette pal = Shape1->palette();
    pal.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
    Shape1->setPalette(pal);
}

void TSlideshowForm::Timer1Timer() {
    if (PreviewsCanBeSeen(*this)) PreviewBrowserEffect();
}

void TSlideshowForm::Timer2Timer() {
    if (PreviewsCanBeSeen(*this)) PreviewSlideshowEffect(true);
}

void TSlideshowForm::PreviewBrowserEffect() {
    previews_->PreviewBrowserEffect(effects_);
}

void TSlideshowForm::PreviewSlideshowEffect(bool advance) {
    previews_->PreviewSlideshowEffect(effects_, advance, CheckBox3->isChecked(),
                                      spnDuration->value());
    // The preview may have advanced the chosen effect, so the highlight follows it.
    ShowChosenSelection();
}

}  // namespace qv::editor
