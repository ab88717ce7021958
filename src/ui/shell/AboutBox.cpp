/*
 * Gathers version facts and shows them as selectable text in a dialog. The text is built once, in
 * the initializer list, so the label, text() and the Copy button all give the same string.
 */
#include "ui/shell/AboutBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <fftw3.h>
#include <qcustomplot.h>
#if __has_include(<xlsxwriter.h>)
#include <xlsxwriter.h>
#endif

namespace varnek {

AboutFacts collectAboutFacts() {
    AboutFacts facts;
    // The day this source file was compiled; a build that leaves the file alone keeps the older
    // date.
    facts.buildDate = __DATE__;
    // qVersion() is the Qt loaded at run time, QT_VERSION_STR the one compiled against, so the two
    // can differ.
    facts.qt = std::string(qVersion()) + " (built with " QT_VERSION_STR ")";
    // fftwf_version reads "fftw-3.3.10-sse2-avx": the name goes, the build's instruction sets stay.
    std::string fftw = fftwf_version;
    // Only a leading "fftw-", five characters, is cut.
    if (fftw.starts_with("fftw-"))
        fftw.erase(0, 5);
    facts.fftw = fftw;
    facts.qcustomplot = QCUSTOMPLOT_VERSION_STR;
#ifdef LXW_VERSION
    // Without the header the macro is undefined and the field keeps its default.
    facts.xlsxwriter = LXW_VERSION;
#endif
    facts.os = (QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion() +
                QStringLiteral(", ") + QSysInfo::currentCpuArchitecture())
                   .toStdString();
    return facts;
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent), text_(QString::fromStdString(aboutText(collectAboutFacts())).trimmed()) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Varnek"));
    auto* label = new QLabel(text_, this);
    label->setObjectName(QStringLiteral("aboutText"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // ActionRole does not emit accepted, so copying leaves the dialog open.
    copy_ = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    copy_->setObjectName(QStringLiteral("cmdCopyAbout"));
    copy_->setToolTip(QStringLiteral("Copies this text, for a support request"));
    connect(copy_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text_); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(buttons);
}

} // namespace varnek
