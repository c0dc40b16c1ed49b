/*
 * Implements the editor's dialog interface with Qt's standard dialogs, each parented to the active
 * window and run modally. File dialogs take the editor's pipe-separated filter, which QtFilterList
 * turns into Qt's ";;" list; the save dialog also maps the chosen filter back to its position in
 * that list. Colours travel as integers with red in the low byte, green next and blue above, and
 * the save-changes box maps its three buttons onto SaveChangesAnswer.
 */
#include "editor/qt_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace qv::editor {

// Example: "Pictures (*.jpg)|*.jpg;*.png|Sounds|*.mp3" gives "Pictures (*.jpg *.png);;Sounds
// (*.mp3)". A trailing caption with no pattern field is dropped, and an empty input yields an
// empty string.
std::string QtFilterList(const std::string& pipeFilter) {
    // Fields alternate: a caption, then its patterns separated by ';'. Qt
    // wants "Caption (pattern pattern)".
    const QStringList fields = QString::fromStdString(pipeFilter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        QString caption = fields[i];
        // A pattern already written in the caption is cut off, so it is not repeated beside the
        // pattern list.
        if (const int paren = caption.indexOf('('); paren >= 0) caption.truncate(paren);
        // Empty parts from ";;" or a trailing ';' add no blank patterns.
        QStringList patterns = fields[i + 1].split(';', Qt::SkipEmptyParts);
        filters << QString("%1 (%2)").arg(caption.trimmed(), patterns.join(' '));
    }
    return filters.join(";;").toStdString();
}

std::optional<int32_t> QtDialogs::ChooseColor(int32_t current) {
    // The colour is 0x00BBGGRR: 0x0000FF80 gives red 0x80, green 0xFF and blue 0; bits above the
    // blue byte are ignored.
    const QColor initial(current & 0xff, (current >> 8) & 0xff, (current >> 16) & 0xff);
    QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    // Cancelling the dialog returns an invalid colour, reported as no choice.
    if (!chosen.isValid()) return std::nullopt;
    return static_cast<int32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

std::vector<std::string> QtDialogs::OpenFiles(const FileDialogSetup& setup) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(setup.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromStdString(QtFilterList(setup.filter)));
    if (!setup.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdString(setup.defaultSuffix));
    std::vector<std::string> files;
    // A cancelled dialog gives an empty list, the same as choosing nothing.
    if (dialog.exec() != QDialog::Accepted) return files;
    for (const QString& f : dialog.selectedFiles()) files.push_back(f.toStdString());
    return files;
}

std::optional<std::string> QtDialogs::SaveFile(const FileDialogSetup& setup) {
    // Only the path is kept; the index of the chosen filter is dropped.
    std::optional<SavedFile> saved = SaveFileWithFilter(setup);
    if (!saved) return std::nullopt;
    return saved->path;
}

std::optional<EditorDialogs::SavedFile> QtDialogs::SaveFileWithFilter(
    const FileDialogSetup& setup) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The converted list is split again so that the chosen filter's index can be looked up after
    // the dialog closes.
    const QStringList filters =
        QString::fromStdString(QtFilterList(setup.filter)).split(";;", Qt::SkipEmptyParts);
    dialog.setNameFilters(filters);
    if (!setup.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdString(setup.defaultSuffix));
    dialog.selectFile(QString::fromStdString(setup.initialName));
    // Replacing needs no confirmation here; creating may ask (below).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The dialog reopens after an empty selection or a refused create; only cancelling it returns
    // nothing.
    while (dialog.exec() == QDialog::Accepted) {
        const QString file = dialog.selectedFiles().value(0);
        if (file.isEmpty()) continue;
        if (setup.confirmCreate && !QFileInfo::exists(file)) {
            const auto answer = QMessageBox::question(
                &dialog, dialog.windowTitle(),
                QString("%1 does not exist.\nDo you want to create it?").arg(file));
            if (answer != QMessageBox::Yes) continue;
        }
        // indexOf gives -1 when the selected filter text is not in the list, and max turns that
        // into 0, the first filter.
        return SavedFile{file.toStdString(), static_cast<int>(std::max<qsizetype>(
                                                 0, filters.indexOf(dialog.selectedNameFilter())))};
    }
    return std::nullopt;
}

void QtDialogs::ShowWarning(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

SaveChangesAnswer QtDialogs::AskSaveChanges() {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(ProgramTitle()),
                    kSaveChangesPrompt,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setObjectName("SaveChangesBox");
    // Enter saves and Escape cancels.
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return SaveChangesAnswer::kSave;
        case QMessageBox::Discard:
            return SaveChangesAnswer::kDiscard;
        // Any other result, closing the box included, counts as Cancel.
        default:
            return SaveChangesAnswer::kCancel;
    }
}

void QtDialogs::ShowModal(QDialog& dialog) {
    dialog.exec();
}

}  // namespace qv::editor
