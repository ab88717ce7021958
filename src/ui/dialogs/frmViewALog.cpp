/*
 * Lists the alarm log in a grid and leads from an entry to the history record around it. The
 * constructor only builds an empty grid; load() fills it and records the log slot of each row in
 * slots_, which showAlarmEvent uses to get from a clicked row back to the log. Saving and showing
 * the surrounding data are left to handlers set from outside, and without a handler the action
 * does nothing. Saving also depends on the security level at that moment.
 */
#include "ui/dialogs/frmViewALog.h"

#include "display/GaugeDisplay.h"
#include "model/ConfigDerivation.h"
#include "monitor/Permissions.h"
#include "ui/shell/ContextHelp.h"
#include "ui/widgets/Colours.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

namespace varnek {

// The order must match the Column enum below, which load() uses to place the cells; a change in
// one needs the same change in the other.
const std::array<const char*, 7> frmViewALog::kColumns{"Time",          "Chnl",  "Tach", "Instrument Name",
                                                       "Spectral Band", "Alarm", "Value"};

namespace {

enum Column { kTime, kChannel, kTach, kInstrument, kBand, kAlarm, kValue };

// The text is decoded with the system's local 8-bit encoding. The table takes ownership of the
// item in setItem.
QTableWidgetItem* cell(const std::string& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item =
        new QTableWidgetItem(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

frmViewALog::frmViewALog(Station& station, Project& project, UserMessages& messages,
                         std::function<int()> securityLevel, QWidget* parent)
    : QDialog(parent, Qt::Window), st_(station), project_(project), messages_(messages),
      securityLevel_(std::move(securityLevel)) {
    setObjectName(QStringLiteral("frmViewALog"));
    setWindowTitle(QStringLiteral("Alarm Log"));
    installHelpKeys(this);
    setAttribute(Qt::WA_DeleteOnClose);

    grid_ = new QTableWidget(0, static_cast<int>(kColumns.size()), this);
    grid_->setObjectName(QStringLiteral("gridAlarms"));
    QStringList headers;
    for (const char* c : kColumns)
        headers << QString::fromLatin1(c);
    grid_->setHorizontalHeaderLabels(headers);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    grid_->horizontalHeader()->setStretchLastSection(false);
    // The instrument column takes up the spare width, which is why stretching the last section is
    // turned off.
    grid_->horizontalHeader()->setSectionResizeMode(kInstrument, QHeaderView::Stretch);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this, &frmViewALog::showPopupMenu);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showAlarmEvent(row); });

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(status_);
    resize(860, 420);
}

// Can be called again to refresh: the rows and slots_ are emptied together and rebuilt together,
// so row r always belongs to slots_[r].
void frmViewALog::load() {
    status_->setText(QStringLiteral("Loading Alarm Log..."));
    // Reading the log blocks the event loop, so the text is painted at once; otherwise it would
    // first be drawn after loading, when it has already been replaced.
    status_->repaint();
    grid_->setRowCount(0);
    slots_.clear();

    const std::vector<AlarmRow> rows = project_.alarmLog().ListAlarms();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const AlarmRow& row = rows[static_cast<std::size_t>(r)];
        slots_.push_back(row.slot);
        grid_->setItem(r, kTime, cell(row.time));
        grid_->setItem(r, kChannel, cell(row.channel, Qt::AlignCenter));
        grid_->setItem(r, kTach, cell(row.tach, Qt::AlignCenter));
        grid_->setItem(r, kInstrument, cell(row.instrument));
        // The row holds display texts only, so the entry is read again by its slot for the
        // channel, bin, tach and level numbers needed below.
        const AlarmRecord entry = project_.alarmLog().ReadAlarm(row.slot);
        // An entry with a tach below 1 looks up its band name under tach 1: tach 0 becomes 1,
        // while tach 2 stays 2.
        grid_->setItem(r, kBand,
                       cell(shownBandName(st_, entry.Channel, entry.Bin, entry.Tach >= 1 ? entry.Tach : 1)));
        // The level texts have fixed widths that line the levels up in columns.
        QTableWidgetItem* alarm = cell(row.alarm);
        alarm->setFont(fixed);
        const int level = entry.Level;
        // The level is used directly as an index into AlarmColor, so a value outside 1..kLevels
        // must not get there; such a row keeps the normal colours.
        if (level >= 1 && level <= kLevels) {
            const QColor colour =
                colourOf(st_.displayPrefs.AlarmColor[static_cast<std::size_t>(level)], palette());
            alarm->setBackground(colour);
            alarm->setForeground(textColourOn(colour));
        }
        grid_->setItem(r, kAlarm, alarm);
        grid_->setItem(r, kValue, cell(row.value, Qt::AlignRight | Qt::AlignVCenter));
    }
    grid_->resizeColumnsToContents();
    // Twelve pixels are added to each fitted width so that neighbouring texts do not touch.
    for (int c = 0; c < grid_->columnCount(); ++c)
        grid_->setColumnWidth(c, grid_->columnWidth(c) + 12);
    grid_->horizontalHeader()->setSectionResizeMode(kInstrument, QHeaderView::Stretch);
    // Only a count of exactly one drops the plural: "0 alarms", "1 alarm", "2 alarms".
    status_->setText(QStringLiteral("%1 alarm%2, newest first. Double-click an alarm for the data around it.")
                         .arg(rows.size())
                         .arg(rows.size() == 1 ? QString() : QStringLiteral("s")));
}

bool frmViewALog::saveAlarmLogAllowed() const {
    return allowed(SecuredItem::SaveAlarmLog, securityLevel_());
}

// Checks the level itself, since it is public and can be called without going through the menu.
void frmViewALog::saveAlarmLog() {
    if (saveAlarmLogAllowed() && saveAlarmLog_)
        saveAlarmLog_();
}

void frmViewALog::showAlarmEvent(int row) {
    // Rows outside slots_ are ignored, which covers a negative row and an empty log.
    if (row < 0 || row >= static_cast<int>(slots_.size()))
        return;
    const int32_t slot = slots_[static_cast<std::size_t>(row)];
    // Empty when the history no longer holds the data for this alarm; the handler is then not
    // called.
    const auto record = project_.alarmLog().AlarmEventRecord(slot, project_.history());
    if (!record)
        return; // the log has said that the data is gone
    if (alarmEvent_)
        alarmEvent_(*record, project_.alarmLog().ReadAlarm(slot).Channel);
}

void frmViewALog::showPopupMenu(const QPoint& pos) {
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("Save Alarm Log"), this, &frmViewALog::saveAlarmLog);
    // The level is read when the menu opens and again when the entry is chosen, so a change in
    // between still counts.
    save->setEnabled(saveAlarmLogAllowed());
    menu.exec(grid_->viewport()->mapToGlobal(pos));
}

} // namespace varnek
