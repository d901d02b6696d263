/*
 * Shows one smart battery's identity and limits as text in a small modal dialog. SmartBattTexts
 * picks the session's entry with the requested number and fills the text slots of each part that
 * was received; ShowDialog builds the dialog, sets those texts and runs it. SmartBattOfPage maps a
 * page back to the battery number whose table that page shows.
 */
#include "app/smartbattinfo.h"

#include "app/infodialog.h"
#include "app/named.h"
#include "app/pagedefs.h"
#include "tables/numberformat.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <iterator>

// The order gives each text slot's index; the constructor puts a separator after the ID row and
// names the value label by Name and its caption by Name plus "Caption".
const TSmartBattLabelDef SmartBattLabels[SmartBattLabelCount] = {
    {"laId", "ID:"},
    {"laChemistry", "Chemistry:"},
    {"laCells", "Cells number:"},
    {"laManufacturer", "Manufacturer:"},
    {"laCycles", "Cycles:"},
    {"laCapacity", "Full capacity (mAh):"},
    {"laDischarge", "Discharge rate (C):"},
    {"laOverDischarge", "Over discharge (mV):"},
    {"laLvc", "LVC protection (mV):"},
    {"laFullCharge", "Full charged (mV):"},
    {"laMinTemp", "Min temperature (C)"},
    {"laMaxTemp", "Max temperature (C):"},
};

namespace {

// Indexed by the chemistry code; codes past the end show "Unknown".
constexpr const char* ChemistryNames[] = {"LiHv", "LiPo", "LiIon", "LiFe", "Pb", "Ni-MH/Cd"};

// The page that shows each smart-battery table (SmartBattTableOf).
constexpr int SmartBattPages[] = {SmartBatt1Page, SmartBatt2Page};

// Two upper-case hex digits per byte in array order, without separators; for example bytes 0x0A
// and 0xFF give "0AFF".
QString IdText(const std::array<uint8_t, 8>& id)
{
    QString text;
    for (uint8_t b : id)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

}  // namespace

QString ChemistryName(uint8_t chemistry)
{
    return chemistry < std::size(ChemistryNames) ? QString::fromLatin1(ChemistryNames[chemistry])
                                                 : QStringLiteral("Unknown");
}

// Only the first entry whose Index matches is used; a part not received (IdSet or LimitsSet false)
// and a missing battery leave their slots empty. The discharge rating shows one decimal.
TSmartBattTexts SmartBattTexts(const TSmartBatteryInfos& batteries, uint8_t num)
{
    TSmartBattTexts t;
    for (const TSmartBatteryInfo& b : batteries) {
        if (b.Index != num)
            continue;
        if (b.IdSet) {
            t[sbId] = IdText(b.Id.Id);
            t[sbChemistry] = ChemistryName(b.Id.Chemistry);
            t[sbCells] = QString::number(b.Id.Cells);
            t[sbManufacturer] = QString::number(b.Id.Manufacturer);
            t[sbCycles] = QString::number(b.Id.Cycles);
        }
        if (b.LimitsSet) {
            const TSmartBatteryLimits& l = b.Limits;
            t[sbCapacity] = QString::number(l.FullCapacity);
            t[sbDischarge] = QString::fromStdString(FormatFixed(l.DischargeCurrentRating, 1));
            t[sbOverDischarge] = QString::number(l.OverDischarge);
            t[sbLvc] = QString::number(l.ZeroCapacity);
            t[sbFullCharge] = QString::number(l.FullyCharged);
            t[sbMinTemp] = QString::number(l.MinWorkingTemp);
            t[sbMaxTemp] = QString::number(l.MaxWorkingTemp);
        }
        break;
    }
    return t;
}

// The first battery whose table is shown on page wins; a negative table from SmartBattTableOf
// means that battery has no page.
std::optional<uint8_t> SmartBattOfPage(int page)
{
    // Battery numbers are four bits wide.
    for (unsigned battery = 0; battery < 16; ++battery) {
        const int table = SmartBattTableOf(static_cast<uint8_t>(battery));
        if (table >= 0 && SmartBattPages[table] == page)
            return static_cast<uint8_t>(battery);
    }
    return std::nullopt;
}

TfmSmartBattInforDlg::TfmSmartBattInforDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSmartBattInforDlg"));
    setWindowTitle(QStringLiteral("Smart Battery Information"));

    auto* values = new QGridLayout;
    // Both columns are at least 140 pixels wide, so captions and values keep their width for short
    // texts.
    values->setColumnMinimumWidth(0, 140);
    values->setColumnMinimumWidth(1, 140);
    int row = 0;
    for (int i = 0; i < SmartBattLabelCount; ++i) {
        const TSmartBattLabelDef& def = SmartBattLabels[i];
        auto* caption = Named(new QLabel(QString::fromLatin1(def.Caption), this),
                              QByteArray(def.Name).append("Caption").constData());
        FValues[static_cast<size_t>(i)] = Named(new QLabel(this), def.Name);
        FValues[static_cast<size_t>(i)]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values->addWidget(caption, row, 0);
        values->addWidget(FValues[static_cast<size_t>(i)], row, 1);
        ++row;
        if (i == sbId) {
            // The identity apart from the battery's properties.
            auto* line = Named(new QFrame(this), "Bevel");
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            values->addWidget(line, row++, 0, 1, 2);
        }
    }
    // Every value label gets the ID label's font made bold.
    QFont bold = FValues[sbId]->font();
    bold.setBold(true);
    for (QLabel* value : FValues)
        value->setFont(bold);

    btClose = LayOutInfoDialog(this, nullptr, nullptr, values);
}

void TfmSmartBattInforDlg::SetTexts(const TSmartBattTexts& texts)
{
    for (size_t i = 0; i < FValues.size(); ++i)
        FValues[i]->setText(texts[i]);
}

void TfmSmartBattInforDlg::showEvent(QShowEvent* event)
{
    // The base handler runs first, then CentreOnOwner places the dialog over its owner.
    QDialog::showEvent(event);
    CentreOnOwner(this);
}

// The dialog lives on the stack with owner as its parent, and exec blocks until it closes.
void TfmSmartBattInforDlg::ShowDialog(uint8_t num, const TTelemetrySession& session, QWidget* owner)
{
    TfmSmartBattInforDlg dialog(owner);
    dialog.SetTexts(SmartBattTexts(session.SmartBatts(), num));
    dialog.exec();
}
