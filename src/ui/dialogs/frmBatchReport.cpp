/*
 * Builds the batch report dialog in code and passes what the operator enters to rules_, which
 * holds the settings being edited. Header and footer boxes store on each change, while the notes,
 * sheet name and plot count boxes store through a check when they are committed. browse() and ok()
 * both turn the file name into a workbook name and ask before a file is replaced. Only ok()
 * confirms the settings, sends them out with confirmed() and closes the dialog.
 */
#include "ui/dialogs/frmBatchReport.h"

#include "ui/dialogs/EntryChecks.h"
#include "ui/shell/ContextHelp.h"
#include "ui/widgets/CheckedLineEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace varnek {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

frmBatchReport::frmBatchReport(const BatchReportSettings& stored, const std::filesystem::path& projectBase,
                               UserMessages& messages, FileChooser chooseFile, QWidget* parent)
    : QDialog(parent), rules_(stored, projectBase), messages_(messages), chooseFile_(std::move(chooseFile)) {
    setObjectName(QStringLiteral("frmBatchReport"));
    setWindowTitle(QStringLiteral("Batch Reports"));
    setModal(true);
    installHelpKeys(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFileFrame());
    layout->addWidget(
        buildTextFrame(QStringLiteral("Headers"), txtHeader, QStringLiteral("Header Text"), true));
    layout->addWidget(
        buildTextFrame(QStringLiteral("Footers"), txtFooter, QStringLiteral("Footer Text"), false));

    layout->addWidget(textBoxFrame(QStringLiteral("Notes"), "txtNotes", rules_.settings().Notes, txtNotes,
                                   [this](const std::string& t) { rules_.setNotes(t); }));

    auto* row = new QHBoxLayout;
    auto* perPage = new QGroupBox(QStringLiteral("Plots Per Page"), this);
    auto* perPageRow = new QHBoxLayout(perPage);
    perPageRow->addWidget(new QLabel(QStringLiteral("Row:"), perPage));
    txtPPR = plotCountBox(PlotCountBox::Rows, "txtPPR");
    perPageRow->addWidget(txtPPR);
    perPageRow->addWidget(new QLabel(QStringLiteral("Column:"), perPage));
    txtPPC = plotCountBox(PlotCountBox::Columns, "txtPPC");
    perPageRow->addWidget(txtPPC);
    row->addWidget(perPage);
    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* orientationRow = new QHBoxLayout(orientation);
    // The stored orientation is 1 or 2, the array index one less. With another stored value
    // neither button starts checked.
    for (int i = 1; i <= 2; ++i) {
        auto* o =
            new QRadioButton(i == 1 ? QStringLiteral("Portrait") : QStringLiteral("Landscape"), orientation);
        o->setObjectName(QStringLiteral("optOrientation%1").arg(i));
        o->setChecked(rules_.settings().Orientation == i);
        // clicked comes from the operator alone; setChecked() above does not raise it, so building
        // the dialog writes nothing to the rules.
        connect(o, &QRadioButton::clicked, this, [this, i] { rules_.setOrientation(i); });
        optOrientation[static_cast<std::size_t>(i - 1)] = o;
        orientationRow->addWidget(o);
    }
    row->addWidget(orientation);
    row->addWidget(textBoxFrame(QStringLiteral("Sheet Name"), "txtShtName", rules_.settings().SheetName,
                                txtShtName, [this](const std::string& t) { rules_.setSheetName(t); }));
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdOK, cancel}) {
        b->setAutoDefault(false); // Enter in a box moves on to the next box
        buttons->addWidget(b);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmBatchReport::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject); // Esc as well
    layout->addLayout(buttons);
}

frmBatchReport::~frmBatchReport() {
    // Must run in this body, while rules_ and messages_ still exist. The child widgets are deleted
    // later, by the base class, and a commit at that point would call checks that use destroyed
    // members.
    detachEntryChecks(*this);
}

QWidget* frmBatchReport::buildFileFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Report File"), this);
    auto* grid = new QGridLayout(frame);
    txtBrowse = new QLineEdit(frame);
    txtBrowse->setObjectName(QStringLiteral("txtBrowse"));
    txtBrowse->setMinimumWidth(360);
    txtBrowse->setText(text(rules_.startFolder()));
    auto* browseButton = new QPushButton(QStringLiteral("Browse"), frame);
    browseButton->setObjectName(QStringLiteral("cmdBrowse"));
    browseButton->setAutoDefault(false);
    connect(browseButton, &QPushButton::clicked, this, &frmBatchReport::browse);
    lblFormat = new QLabel(frame);
    lblFormat->setObjectName(QStringLiteral("lblFormat"));
    // Connected once lblFormat exists, because showFormat() writes to it. The start folder was set
    // before this, so the call at the end of the function fills the label for the first time.
    connect(txtBrowse, &QLineEdit::textChanged, this, &frmBatchReport::showFormat);
    grid->addWidget(txtBrowse, 0, 0);
    grid->addWidget(browseButton, 0, 1);
    grid->addWidget(lblFormat, 1, 0, 1, 2);
    showFormat();
    return frame;
}

QWidget* frmBatchReport::buildTextFrame(const QString& title, std::array<QLineEdit*, 3>& boxes,
                                        const QString& toolTip, bool header) {
    const std::array<Qt::Alignment, 3> align{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    auto* frame = new QGroupBox(title, this);
    auto* row = new QHBoxLayout(frame);
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("%1%2").arg(header ? "txtHeader" : "txtFooter").arg(i));
        box->setToolTip(toolTip);
        box->setAlignment(align[static_cast<std::size_t>(i)]);
        box->setMaxLength(static_cast<int>(kBatchHeaderWidth));
        box->setText(text(header ? rules_.headerText(i) : rules_.footerText(i)));
        // Connected after setText(), so that filling the box does not write back to the rules. The
        // index and the header flag are captured by value because the loop and this call are long
        // over when the operator types.
        connect(box, &QLineEdit::textChanged, this, [this, i, header](const QString& t) {
            if (header)
                rules_.setHeader(i, t.toStdString());
            else
                rules_.setFooter(i, t.toStdString());
        });
        boxes[static_cast<std::size_t>(i)] = box;
        row->addWidget(box);
    }
    return frame;
}

QWidget* frmBatchReport::textBoxFrame(const QString& title, const char* name, const std::string& value,
                                      CheckedLineEdit*& box,
                                      const std::function<void(const std::string&)>& store) {
    auto* frame = new QGroupBox(title, this);
    auto* row = new QHBoxLayout(frame);
    box = new CheckedLineEdit(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->showValue(text(value));
    // The box is returned through a reference to the caller's member, which ok() later reads. The
    // store function is copied into the check, as the parameter refers to a temporary of the
    // constructor call.
    box->setCheck([store](const QString& t) {
        store(t.toStdString()); // any text is taken as it is left
        return true;
    });
    row->addWidget(box);
    return frame;
}

CheckedLineEdit* frmBatchReport::plotCountBox(PlotCountBox which, const char* name) {
    auto* box = new CheckedLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedWidth(40);
    box->showValue(text(rules_.plotCountText(which)));
    box->setCheck([this, which, box](const QString& t) {
        // A returned text is the reason for refusal: it is shown and false tells the box that the
        // entry was not taken. An empty result means accepted, and the box then shows the count as
        // the rules hold it.
        if (const auto refused = rules_.enterPlotCount(which, t.toStdString())) {
            messages_.information(*refused);
            return false;
        }
        box->showValue(text(rules_.plotCountText(which)));
        return true;
    });
    return box;
}

void frmBatchReport::showFormat() {
    // An older-format name is written in the newer format; the operator sees the name it gets.
    const std::string typed = txtBrowse->text().toStdString();
    // No name means that the text cannot be used as a workbook file. The label stays blank in that
    // case and also when the name would be written exactly as typed.
    const auto name = BatchReportDialog::workbookName(typed);
    lblFormat->setText(name && *name != typed
                           ? QStringLiteral("The report is written as %1 (.xlsx workbook).").arg(text(*name))
                           : QString());
}

void frmBatchReport::browse() {
    const auto chosen = chooseFile_(text(rules_.startFolder()));
    if (!chosen)
        return;
    const std::string typed = chosen->toStdString();
    // The question must be about the file that will be written, not the one picked. A name with no
    // workbook form is kept as it is here and is refused later by ok().
    const std::string written = BatchReportDialog::workbookName(typed).value_or(typed);
    if (rules_.asksBeforeReplacing(written)) {
        if (!messages_.question(kBatchOverwriteQuestion, kBatchOverwriteTitle, false))
            return;
    }
    // Tells the rules that this name is settled; ok() consults the same rules before it asks. A
    // "no" above returns earlier, leaving both the rules and the file box as they were.
    rules_.replacingAgreed(written);
    // The box shows the name as picked; the change signal runs showFormat(), which tells the
    // operator if another name is written.
    txtBrowse->setText(*chosen);
}

bool frmBatchReport::ok() {
    // Takes the focus out of the box being edited before the entries are committed. The loop then
    // stops at the first refused entry and the dialog stays open. Headers and footers need no
    // commit, since they are stored while typed.
    cmdOK->setFocus(Qt::OtherFocusReason);
    for (CheckedLineEdit* b : {txtNotes, txtPPR, txtPPC, txtShtName})
        if (!b->commitForSave())
            return false;
    const std::string typed = txtBrowse->text().toStdString();
    const auto name = BatchReportDialog::workbookName(typed);
    if (!name) {
        messages_.information(kBatchInvalidFileMessage);
        emit fileRefused();
        return false;
    }
    if (rules_.asksBeforeReplacing(*name)) {
        if (!messages_.question(kBatchOverwriteQuestion, kBatchOverwriteTitle, false))
            return false;
        rules_.replacingAgreed(*name);
    }
    // The file name enters the settings only here, after the checks and the question, and must do
    // so before confirmed() hands them out. The rules get the typed text, not the converted name.
    rules_.confirm(typed);
    emit confirmed(rules_.settings());
    accept();
    return true;
}

} // namespace varnek
