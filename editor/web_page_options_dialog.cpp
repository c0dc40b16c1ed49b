/*
 * Offers one choice of how pictures are reduced for the web page export. The three items added to
 * the box follow the order of kChoices, so a box index and a kChoices index mean the same setting.
 * The constructor selects the item that matches the given reduce, and Reduce() maps the current
 * index back to a web::Reduce.
 */
#include "editor/web_page_options_dialog.h"

#include <QComboBox>
#include <algorithm>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qv::editor {
namespace {

// In the order of the box's items.
constexpr web::Reduce kChoices[] = {web::Reduce::kAuto, web::Reduce::kAlways,
                                    web::Reduce::kNever};

}  // namespace

WebPageOptionsDialog::WebPageOptionsDialog(web::Reduce reduce, QWidget* parent)
    : QDialog(parent) {
    setObjectName("WebPageOptionsDialog");
    setWindowTitle("Export Web Page");
    ReduceBox = new QComboBox(this);
    ReduceBox->setObjectName("ReduceBox");
    // Bytes are divided by a million and rounded down, so a threshold of 25,500,000 bytes reads
    // "25 MB".
    ReduceBox->addItem(QString("Automatic (for shows over %1 MB)")
                           .arg(static_cast<qulonglong>(web::kReduceAboveBytes / 1000000)));
    ReduceBox->addItem("Always");
    ReduceBox->addItem("Never");
    for (int i = 0; i < 3; ++i)
        if (kChoices[i] == reduce) ReduceBox->setCurrentIndex(i);
    ReduceBox->setToolTip(
        "Reduced pictures make a smaller page that mail services, phones and browsers handle "
        "well; pictures that fit already are never changed");
    auto* label = new QLabel(QString("&Reduce pictures to fit %1 \u00D7 %2:")
                                 .arg(web::kReducedWidth)
                                 .arg(web::kReducedHeight),
                             this);
    // The buddy lets the "&R" shortcut in the label move focus to the box.
    label->setBuddy(ReduceBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(ReduceBox);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

web::Reduce WebPageOptionsDialog::Reduce() const {
    // The clamp maps the -1 of an empty selection to kAuto.
    return kChoices[std::clamp(ReduceBox->currentIndex(), 0, 2)];
}

}  // namespace qv::editor
