// Logs of chosen sensors for the window tests, and a main window under test that opens them.
#pragma once

#include "app/appsettings.h"
#include "app/mainwindow.h"
#include "app/sensorpages.h"
#include "apptestutil.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace windowtest {

using tlmtest::Payload;
using tlmtest::TlmWriter;

// Starts a session: header of a model (type 0 fixed wing, 1 helicopter ...), then the end of setup.
inline TlmWriter& Begin(TlmWriter& w, const std::string& model, uint8_t type = 0, uint8_t bindType = 0)
{
    tlmtest::Header h;
    h.name = model;
    h.modelType = type;
    h.bindType = bindType;
    return w.header(h).endSetup();
}

inline TlmWriter& Voltage(TlmWriter& w, uint32_t ts, uint16_t centivolts)
{
    return w.record(ts, 0x01, Payload().be16(0, centivolts));
}

// A current record; raw units of about 0.2 A.
inline TlmWriter& Current(TlmWriter& w, uint32_t ts, uint16_t raw)
{
    return w.record(ts, 0x03, Payload().be16(0, raw));
}

// A receiver record: fades A, B, L, R, frame losses, holds and the voltage (hundredths).
struct TRx {
    uint16_t a = 0, b = 0, l = 0, r = 0, frames = 0, holds = 0, volt = 500;
};
inline TlmWriter& Rx(TlmWriter& w, uint32_t ts, const TRx& x)
{
    return w.record(ts, 0x7F, Payload()
                                  .be16(0, x.a)
                                  .be16(2, x.b)
                                  .be16(4, x.l)
                                  .be16(6, x.r)
                                  .be16(8, x.frames)
                                  .be16(10, x.holds)
                                  .be16(12, x.volt));
}

inline uint8_t Bcd(int v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); }

// A GPS record pair: statistics ($17, 8 satellites, a speed in tenths of a knot) and position ($16,
// 10 degrees north and 20 degrees east plus the given ten-thousandths of a minute, altitude 100.0 m).
inline TlmWriter& Gps(TlmWriter& w, uint32_t ts, int speed, int minutes = 0)
{
    w.record(ts, 0x17, Payload().u8(0, Bcd(speed % 100)).u8(1, Bcd(speed / 100 % 100)).u8(6, Bcd(8)));
    Payload p;
    p.u8(0, Bcd(0)).u8(1, Bcd(10));
    p.u8(2, Bcd(minutes % 100)).u8(3, Bcd(minutes / 100 % 100)).u8(4, Bcd(minutes / 10000)).u8(5, Bcd(10));
    p.u8(6, 0).u8(7, 0).u8(8, 0).u8(9, Bcd(20));
    p.u8(13, 0x01 | 0x02 | 0x08);
    return w.record(ts, 0x16, p);
}

// The clock record: seconds since 1970 (UTC).
inline TlmWriter& Clock(TlmWriter& w, uint32_t ts, uint32_t seconds)
{
    return w.record(ts, 0x7C, Payload().le32(6, seconds));
}

// The width a cell needs to show its text whole: the view's own delegate measures it with the font, margins
// and alignment of the cell, and the grid line takes a pixel of the column.
inline int CellNeed(const QTableView* list, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    return list->itemDelegate()->sizeHint(option, index).width() + (list->showGrid() ? 1 : 0);
}

// The width a caption needs in the header's font, with room for a sort arrow when the column may carry one.
inline int CaptionNeed(const QHeaderView* header, const QString& caption, bool sortArrow)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = caption;
    option.orientation = Qt::Horizontal;
    if (sortArrow)
        option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

class Window : public ::testing::Test {
protected:
    // A main window with the log loaded (no parser question).
    TfmMain& Open(const TlmWriter& log, const QStringList& arguments = {})
    {
        W = std::make_unique<TfmMain>(Services.Main(), arguments);
        W->Settings().DoNotAsk = true;
        W->OpenFile(Files.Write(QStringLiteral("log.tlm"), log));
        return *W;
    }
    void Put(const std::string& key, const std::string& name, int32_t value)
    {
        ASSERT_TRUE(Services.Store.OpenKey(key, true));
        Services.Store.WriteInteger(name, value);
        Services.Store.CloseKey();
    }
    std::optional<int32_t> Get(const std::string& key, const std::string& name)
    {
        if (!Services.Store.OpenKey(key, false))
            return std::nullopt;
        std::optional<int32_t> v = Services.Store.ReadInteger(name);
        Services.Store.CloseKey();
        return v;
    }
    // Captions of the pages shown, in page order.
    QStringList ShownPages()
    {
        QStringList shown;
        for (int i = 0; i < W->Pages().Count(); ++i)
            if (W->Pages().TabVisible(i))
                shown << W->Pages().TabCaption(i);
        return shown;
    }
    const TSensorPage& Page(int index) { return W->Pages().Page(index); }
    QString Cell(int page, int row, int column) { return Page(page).Model->CellText(row, column); }
    QStringList Column(int page, int column)
    {
        QStringList texts;
        for (uint32_t r = 0; r < Page(page).Model->RowCount(); ++r)
            texts << Cell(page, static_cast<int>(r), column);
        return texts;
    }
    template <class T>
    T* Find(const char* name)
    {
        return W->findChild<T*>(QLatin1String(name));
    }
    // Triggers the named action as its menu item or its shortcut does.
    void Trigger(const char* name)
    {
        auto* action = Find<QAction>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Pops the sessions menu up as a right click on the list does; its items keep the enabled states
    // it was opened with until it closes.
    QMenu* PopupSessionsMenu()
    {
        emit Find<QTreeView>("lvSessions")->customContextMenuRequested(QPoint(4, 4));
        return Find<QMenu>("pmSessions");
    }
    // The Export button's click (also while the button is disabled: its handler checks for itself).
    void ClickExport() { emit Find<QPushButton>("btExport")->clicked(); }

    apptest::TServices Services;
    apptest::TFiles Files;
    std::unique_ptr<TfmMain> W;
};

}  // namespace windowtest
