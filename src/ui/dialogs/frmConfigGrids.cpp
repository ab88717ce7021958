// The grids of the configuration dialog: channels, spectral bands, and the overall-change triggers of
// the storage tab.

#include "config/BandRules.h"
#include "config/ChannelRules.h"
#include "config/StorageRules.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "ui/dialogs/frmConfig.h"
#include "ui/widgets/GridCellDelegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace varnek {

namespace {

// Fills the channel, band and overall-change grids from the dialog's edited copies and writes
// accepted cell entries back into them. A grid's delegate asks one function whether a cell is
// editable and which choices it offers, and hands the entered text to an enter method. That method
// converts the 0-based grid row to a 1-based channel or band, stores the value, then reloads the
// rows from the copy, so the grid shows what was stored rather than what was typed. Channel edits
// also reach the band tab, whose tach list and bin names follow from the channels.
constexpr int kBandRows = kBins;
// Both the delegate and the item flags test against this, and enterBandCell tests it again because
// it can be called without an editor. Grid row 3 is band 4 and locked; row 4 is band 5 and open.
constexpr int kFirstEditableBand = 5; // bins 1..4 are fixed measures without band edges

// Works for any list whose elements convert to std::string_view. The length is passed along with
// the pointer, so the text needs no terminating null, and each byte becomes one Latin-1 character.
template <typename List> QStringList texts(const List& list) {
    QStringList out;
    for (const auto& t : list)
        out << QString::fromLatin1(std::string_view(t).data(),
                                   static_cast<qsizetype>(std::string_view(t).size()));
    return out;
}

// The column count comes from the headers, so both stay in step. The table belongs to its Qt
// parent.
QTableWidget* makeGrid(int rows, const QStringList& headers, QWidget* parent) {
    auto* grid = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click, on typing or on the platform's edit key; a single click
    // only selects.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::EditKeyPressed);
    // A new QTableWidget has no items and item() returns null for such cells. Filling them all
    // here lets setCell and the alignment calls use item() without a check; the grid owns the
    // items.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < headers.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem);
    return grid;
}

// Needs a cell that makeGrid has already filled.
void setCell(QTableWidget* grid, int row, int column, const QString& text, bool editable) {
    QTableWidgetItem* item = grid->item(row, column);
    item->setText(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsEditable;
    // setFlags replaces the whole set, so a cell that was editable on an earlier load is locked
    // again when editable is false.
    item->setFlags(flags);
}

} // namespace

// --- channels ----------------------------------------------------------------------------------------

QWidget* frmConfig::buildChannelTab() {
    auto* page = new QWidget(this);
    QStringList headers;
    for (const auto h : kChannelColumnHeaders)
        headers << latinText(h);
    gridCHNL = makeGrid(kChannels, headers, page);
    gridCHNL->setObjectName(QStringLiteral("gridCHNL"));
    // The delegate is a child of the grid, and its functions capture this, so they read the copies
    // as they stand when called and not as they were when the tab was built.
    gridCHNL->setItemDelegate(new GridCellDelegate(
        gridCHNL,
        [this](int row, int column) {
            GridCellDelegate::Cell cell;
            const auto c = static_cast<ChannelColumn>(column);
            cell.editable = c != ChannelColumn::Number;
            switch (c) {
            case ChannelColumn::Type:
                for (const auto& t : kChannelTypeChoices)
                    cell.choices << latinText(t.text);
                break;
            case ChannelColumn::Units:
                // The choices depend on the channel's present type, so they are looked up on each
                // call. A type without units gives an empty list and locks the cell here; the item
                // flags set by loadChannelRows leave Units editable.
                cell.choices = texts(unitChoices(channels_.channels().type(row + 1)));
                cell.editable = !cell.choices.isEmpty();
                break;
            case ChannelColumn::Fsv:
                for (const auto& f : kFsvChoices)
                    cell.choices << latinText(f.text);
                break;
            case ChannelColumn::Integration:
                cell.choices = texts(kIntegrationChoices);
                break;
            case ChannelColumn::IntegrationUnits:
                cell.choices = texts(kUnitChain);
                break;
            case ChannelColumn::Rotation:
                cell.choices = texts(kRotationChoices);
                break;
            case ChannelColumn::TrigDir:
                cell.choices = texts(kTrigDirChoices);
                break;
            default:
                break;
            }
            return cell;
        },
        [this](int row, int column, const QString& text) { return enterChannelCell(row, column, text); }));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(gridCHNL);
    return page;
}

// The text goes through ChannelGrid, which decides whether it is accepted. On a refusal the method
// returns before any reload. After an accepted entry it needs the band tab's tach list to exist,
// because fillBandTachList uses it unchecked.
bool frmConfig::enterChannelCell(int row, int column, const QString& text) {
    // Must be read before setCell, which may change the pairing as a side effect of a new type.
    // The arrays count channels from 1, so row 0 reads element 1.
    const int16_t pairedBefore = channels_.channels().ProbePair[static_cast<std::size_t>(row + 1)];
    const EditResult r = channels_.setCell(row + 1, static_cast<ChannelColumn>(column), storedText(text));
    if (!r)
        return message(r.message());
    // All rows are reloaded, not just the edited one, since an entry can change other cells too.
    loadChannelRows();
    // A new type can add or remove a tach and a new name changes its caption, so the band tab's
    // list is rebuilt from the channels.
    fillBandTachList();
    // A probe paired by its type change: its "Paired To" cell comes into view, so the pairing is seen.
    const int pairColumn = static_cast<int>(ChannelColumn::PairedTo);
    if (column == static_cast<int>(ChannelColumn::Type) &&
        channels_.channels().ProbePair[static_cast<std::size_t>(row + 1)] != pairedBefore)
        gridCHNL->scrollToItem(gridCHNL->item(row, pairColumn));
    return true;
}

// Shows the channel copy in the grid and carries the channel names over to the band tab's
// selector.
void frmConfig::loadChannelRows() {
    for (int r = 0; r < kChannels; ++r)
        for (int c = 0; c < kChannelColumnCount; ++c) {
            const auto column = static_cast<ChannelColumn>(c);
            setCell(gridCHNL, r, c, latinText(channels_.cellText(r + 1, column)),
                    column != ChannelColumn::Number);
            gridCHNL->item(r, c)->setTextAlignment(
                (isNumericChannelColumn(column) || column == ChannelColumn::Number ? Qt::AlignRight
                                                                                   : Qt::AlignLeft) |
                Qt::AlignVCenter);
        }
    gridCHNL->resizeColumnsToContents();
    // The selector is null until the band tab is built, so the channel rows can be loaded before
    // that. Only the item texts change, which keeps the selected channel: channel 3 is item 2 and
    // reads "3", two spaces, then its name.
    if (cboBandChannel)
        for (int c = 1; c <= kChannels; ++c)
            cboBandChannel->setItemText(
                c - 1, QStringLiteral("%1  %2").arg(c).arg(
                           latinText(channels_.channels().ChannelName[static_cast<std::size_t>(c)])));
}

// --- spectral bands ----------------------------------------------------------------------------------

QWidget* frmConfig::buildBandTab() {
    auto* page = new QWidget(this);
    cboBandChannel = new QComboBox(page);
    cboBandChannel->setObjectName(QStringLiteral("cboBandChannel"));
    for (int c = 1; c <= kChannels; ++c)
        cboBandChannel->addItem(QString::number(c));
    cboBandTach = new QComboBox(page);
    cboBandTach->setObjectName(QStringLiteral("cboBandTach"));
    lblBands = new QLabel(page);
    lblBands->setObjectName(QStringLiteral("lblBands"));
    // font() gives a copy, so the bold setting takes effect only once it is set back on the label.
    QFont bold = lblBands->font();
    bold.setBold(true);
    lblBands->setFont(bold);

    gridBands = makeGrid(kBandRows, texts(kBandColumnHeaders), page);
    gridBands->setObjectName(QStringLiteral("gridBands"));
    gridBands->setItemDelegate(new GridCellDelegate(
        gridBands,
        [](int row, int column) {
            GridCellDelegate::Cell cell;
            // Here column 0 to the last are BandColumn values, and row + 1 is the band, so the
            // band number stays locked in every row.
            cell.editable = row + 1 >= kFirstEditableBand && column != static_cast<int>(BandColumn::Band);
            if (column == static_cast<int>(BandColumn::Units))
                cell.choices = texts(kBandUnitChoices);
            else if (column == static_cast<int>(BandColumn::Find))
                cell.choices = texts(kBandFindChoices);
            return cell;
        },
        [this](int row, int column, const QString& text) { return enterBandCell(row, column, text); }));
    QHeaderView* h = gridBands->horizontalHeader();
    // This sets the mode of all columns, so it has to come before the Name column is switched to
    // stretching; the other way round it would undo the stretch.
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    h->setSectionResizeMode(static_cast<int>(BandColumn::Name), QHeaderView::Stretch);

    // The channel items were added before this connection, so adding them loads nothing. A later
    // choice of channel or tach redraws the band grid for the new pair.
    connect(cboBandChannel, &QComboBox::currentIndexChanged, this, [this] { loadBandRows(); });
    connect(cboBandTach, &QComboBox::currentIndexChanged, this, [this] { loadBandRows(); });

    auto* selectors = new QHBoxLayout;
    selectors->addWidget(new QLabel(QStringLiteral("Channel:"), page));
    selectors->addWidget(cboBandChannel);
    selectors->addSpacing(16);
    selectors->addWidget(new QLabel(QStringLiteral("Tach:"), page));
    selectors->addWidget(cboBandTach);
    selectors->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(selectors);
    layout->addWidget(lblBands);
    layout->addWidget(gridBands, 1);
    // Comes last because it ends in loadBandRows, which needs the label, the grid and both
    // selectors. The tach list is still empty here and so differs from any new list, which makes
    // this call do the first load.
    fillBandTachList();
    return page;
}

// Lists the channels of type 'K' in channel order, up to kMaxTachs. The position in the list, not
// the channel number, selects the tach: with channels 3 and 7 as tachs, channel 7 is item 1 and
// therefore tach 2.
void frmConfig::fillBandTachList() {
    const ChannelConfig& chan = channels_.channels();
    QStringList items;
    for (int c = 1; c <= kChannels && items.size() < kMaxTachs; ++c)
        if (chan.type(c) == 'K')
            items << QStringLiteral("%1  %2").arg(c).arg(
                latinText(chan.ChannelName[static_cast<std::size_t>(c)]));
    // The placeholder keeps the list from being empty; as item 0 it makes bandTach give 1, so
    // bands can still be shown and edited without a tach channel.
    if (items.isEmpty())
        items << QStringLiteral("No Tachs");
    QStringList shown;
    for (int i = 0; i < cboBandTach->count(); ++i)
        shown << cboBandTach->itemText(i);
    // Most channel entries leave the tachs as they were; then the selection and the band rows are
    // left alone.
    if (shown == items)
        return;
    // Keeps the position, not the channel, and clamps it to the new list: with item 1 selected and
    // one item left, min(1, 0) gives 0. An index of -1, from an empty list, becomes 0.
    const int keep = std::min(std::max(0, cboBandTach->currentIndex()), static_cast<int>(items.size()) - 1);
    // Without the blocker, clearing and refilling would reload the band rows at passing indexes.
    // The one load below is made by hand, and is needed even if the index ends up unchanged,
    // because the tach behind it may be another.
    const QSignalBlocker quiet(cboBandTach);
    cboBandTach->clear();
    cboBandTach->addItems(items);
    cboBandTach->setCurrentIndex(keep);
    if (gridBands)
        loadBandRows();
}

// Reads the edited copies, so names follow unsaved changes. The array is indexed by band number,
// which leaves element 0 outside the bands.
std::array<std::string, kBins + 1> frmConfig::binNames() const {
    return gaugeBinNames(tachRowCount(channels_.channels()), acq_.AnalysisFreq);
}

int frmConfig::bandChannel() const {
    return cboBandChannel->currentIndex() + 1;
}

// An index of -1 counts as the first item, so the result is at least 1.
int frmConfig::bandTach() const {
    return std::max(0, cboBandTach->currentIndex()) + 1;
}

// Stores one entry for the channel and tach selected at the moment of the call. Bands 1 to 4 and
// the band number column return true and change nothing; a refused edge returns before anything is
// stored.
bool frmConfig::enterBandCell(int row, int column, const QString& text) {
    const int band = row + 1;
    if (band < kFirstEditableBand)
        return true;
    const std::size_t i = LimitTable::cell(bandChannel(), band, bandTach());
    switch (static_cast<BandColumn>(column)) {
    case BandColumn::Name: {
        // An unnamed band's cell shows its bin's name: leaving that text as it is keeps the band unnamed.
        const std::string typed = storedText(text);
        // The comparison uses the same function that loadBandRows fills the cell with, so text
        // confirmed unchanged is recognised exactly.
        if (typed != shownBandName(bands_, binNames(), bandChannel(), band, bandTach()))
            bands_.BandName[i] = typed;
        break;
    }
    case BandColumn::RangeLow:
    case BandColumn::RangeHigh: {
        // The edge is checked in the units the band has now, against the analysis frequency being
        // edited and the maximum speed of the selected tach.
        const FieldResult<float> r = checkBandEdge(storedText(text), bands_.BandUnits[i], acq_.AnalysisFreq,
                                                   tachMaxRpm(channels_.channels(), bandTach()));
        if (!r)
            return message(r.message());
        (column == static_cast<int>(BandColumn::RangeLow) ? bands_.BandLow[i] : bands_.BandHigh[i]) =
            r.value();
        // Entering either edge marks the band as defined; a name, units or find entry does not
        // touch this mark.
        bands_.BandDefined[i] = true;
        break;
    }
    case BandColumn::Units:
        // The copy holds the position in the choice list, not the text, so the order of
        // kBandUnitChoices is part of the stored value. The find choice below works the same way.
        bands_.BandUnits[i] = static_cast<int16_t>(texts(kBandUnitChoices).indexOf(text));
        break;
    case BandColumn::Find:
        bands_.BandMeasure[i] = static_cast<int16_t>(texts(kBandFindChoices).indexOf(text));
        break;
    default:
        return true;
    }
    loadBandRows();
    return true;
}

// Redraws all bands of the selected channel and tach; nothing is written to the copies.
void frmConfig::loadBandRows() {
    const int channel = bandChannel();
    const int tach = bandTach();
    lblBands->setText(latinText(bandGridCaption(channel)));
    const auto fixedNames = binNames();
    for (int r = 0; r < kBandRows; ++r) {
        const int band = r + 1;
        const std::size_t i = LimitTable::cell(channel, band, tach);
        const bool editable = band >= kFirstEditableBand;
        // A stored position outside the choices is shown as its number instead of being used as an
        // index: with two choices, 1 shows the second text and 5 shows "5".
        const auto list = [](const auto& choices, int position) {
            return position >= 0 && position < static_cast<int>(choices.size())
                       ? latinText(choices[static_cast<std::size_t>(position)])
                       : QString::number(position);
        };
        setCell(gridBands, r, static_cast<int>(BandColumn::Band), QString::number(band), false);
        // Bins 1..4 are the fixed measures: their names are shown, not edited.
        const QString name = editable ? latinText(shownBandName(bands_, fixedNames, channel, band, tach))
                                      : latinText(fixedNames[static_cast<std::size_t>(band)]);
        setCell(gridBands, r, static_cast<int>(BandColumn::Name), name, editable);
        // The fixed bands get blank, locked cells for edges, units and find, whatever the copy
        // holds for them.
        setCell(gridBands, r, static_cast<int>(BandColumn::RangeLow),
                editable ? latinText(FormatValue(bands_.BandLow[i])) : QString(), editable);
        setCell(gridBands, r, static_cast<int>(BandColumn::RangeHigh),
                editable ? latinText(FormatValue(bands_.BandHigh[i])) : QString(), editable);
        setCell(gridBands, r, static_cast<int>(BandColumn::Units),
                editable ? list(kBandUnitChoices, bands_.BandUnits[i]) : QString(), editable);
        setCell(gridBands, r, static_cast<int>(BandColumn::Find),
                editable ? list(kBandFindChoices, bands_.BandMeasure[i]) : QString(), editable);
        for (const BandColumn c : {BandColumn::Band, BandColumn::RangeLow, BandColumn::RangeHigh})
            gridBands->item(r, static_cast<int>(c))->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

// --- overall change ----------------------------------------------------------------------------------

QWidget* frmConfig::buildOverallGrid(QWidget* parent) {
    gridOverall = makeGrid(
        kChannels, {QStringLiteral("Channel"), QStringLiteral("% of FS"), QStringLiteral("Enabled")}, parent);
    gridOverall->setObjectName(QStringLiteral("gridOverall"));
    gridOverall->setItemDelegate(new GridCellDelegate(
        gridOverall,
        [](int, int column) {
            GridCellDelegate::Cell cell;
            // Only the percentage and the enabled column take entries; column 0 is the channel
            // number.
            cell.editable = column > 0;
            if (column == 2)
                cell.choices = texts(kOverallChangeEnabledChoices);
            return cell;
        },
        [this](int row, int column, const QString& text) { return enterOverallCell(row, column, text); }));
    gridOverall->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return gridOverall;
}

// The percentage is checked by ChannelGrid and may be refused; the enabled choice is not checked.
// Column 0 stores nothing and just reloads.
bool frmConfig::enterOverallCell(int row, int column, const QString& text) {
    if (column == 1) {
        const EditResult r = channels_.setOverallChangePct(row + 1, storedText(text));
        if (!r)
            return message(r.message());
    } else if (column == 2) {
        // Element 1 of the choices means on, and any other text switches the trigger off.
        // loadOverallRows uses the same order, so the two must change together.
        channels_.setOverallChangeOn(row + 1, text == latinText(kOverallChangeEnabledChoices[1]));
    }
    loadOverallRows();
    return true;
}

// The percentage text comes from ChannelGrid and the enabled state straight from the channel copy,
// whose array counts from 1: row 0 reads element 1.
void frmConfig::loadOverallRows() {
    const ChannelConfig& chan = channels_.channels();
    for (int r = 0; r < kChannels; ++r) {
        const auto c = static_cast<std::size_t>(r + 1);
        setCell(gridOverall, r, 0, QString::number(r + 1), false);
        setCell(gridOverall, r, 1, latinText(channels_.overallChangeText(r + 1)), true);
        setCell(gridOverall, r, 2, latinText(kOverallChangeEnabledChoices[chan.OverallChangeOn[c] ? 1 : 0]),
                true);
        gridOverall->item(r, 0)->setTextAlignment(Qt::AlignCenter);
        gridOverall->item(r, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

} // namespace varnek
