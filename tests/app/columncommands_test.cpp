// The column commands of the sensor lists: a field's check item, the columns editor, the rename dialog
// and the column defaults, on a main window with a log loaded; what reaches the model's stored field
// settings; and the smart-battery cells a battery lacks.
#include "app/columncommands.h"
#include "app/columns.h"
#include "tables/sensortables.h"
#include "windowtest.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QListWidget>
#include <QTableView>

using namespace apptest;
using namespace windowtest;

namespace {

// Two receiver sessions of one model and one of another.
TlmWriter ReceiverLog()
{
    // Each of the three sessions gets two receiver records, at times 100 and 110. Only the second
    // record holds nonzero values (9, 3 and 1), so a column that moves when another is hidden can
    // be told by its number: CheckItemTogglesAFieldForTheModel reads "1" in row 1, column 5 once
    // Frame Loss is gone.
    TlmWriter w;
    // Two sessions share the model "Glider", so they share its stored field settings; "Other" is
    // the session whose model has none and shows the defaults.
    for (const char* model : {"Glider", "Glider", "Other"}) {
        Begin(w, model);
        Rx(w, 100, {0, 0, 0, 0, 0, 0});
        Rx(w, 110, {9, 0, 0, 0, 3, 1});
    }
    return w;
}

// The user-defined sensor ($50) in two sessions of "Pump" and one of "Other".
TlmWriter UserDefinedLog()
{
    TlmWriter w;
    for (const char* model : {"Pump", "Pump", "Other"}) {
        Begin(w, model);
        // Each record holds two little-endian 16-bit values, at byte offsets 0 and 6. RenameDialog
        // reads the first one, 5, in row 0 under the first signed field.
        w.record(100, 0x50, Payload().le16(0, 5).le16(6, 7));
        w.record(110, 0x50, Payload().le16(0, 6).le16(6, 8));
    }
    return w;
}

// Battery 0 says it has six cells; then one real-time row.
TlmWriter SmartBatteryLog(uint8_t cells)
{
    TlmWriter w;
    Begin(w, "Heli");
    // The first record, with 0x80 in byte 0, carries the cell count in byte 2. The two records
    // after it have 0 in byte 0 and a value in byte 1, and they give the rows of the table.
    w.record(100, 0x42, Payload().u8(0, 0x80).u8(2, cells));
    w.record(110, 0x42, Payload().u8(0, 0x00).u8(1, 25));
    w.record(120, 0x42, Payload().u8(0, 0x00).u8(1, 26));
    return w;
}

// Opens a log in the main window and builds the column commands over its pages, the test store and
// the message log. The helpers read back what the user sees (header captions) and what was stored
// per model.
class ColumnCommands : public Window {
protected:
    // Commands needs the pages of the window just opened, so it is built after Open. Calling this
    // again replaces the earlier command object.
    TfmMain& OpenWith(const TlmWriter& log)
    {
        TfmMain& m = Open(log);
        Commands = std::make_unique<TColumnCommands>(m.Pages(), Services.Store, Services.Messages, &m);
        return m;
    }
    // Reads the captions from the model's horizontal header, so it lists only the columns the
    // model shows now, in their order.
    QStringList Headers(int page)
    {
        const TSensorListModel& model = *Page(page).Model;
        QStringList captions;
        for (int c = 0; c < model.columnCount(); ++c)
            captions << model.headerData(c, Qt::Horizontal).toString();
        return captions;
    }
    // This is the table's field index, not the column position. A hidden field keeps its index,
    // which is why the menu commands are given this number.
    int FieldIndex(int page, const char* name) { return Page(page).Table->FieldByName(name).Index(); }
    // Opens the key without creating it (false), so a key never written gives nullopt. The key is
    // closed again after each read.
    std::optional<std::string> Stored(const std::string& key, const std::string& name)
    {
        if (!Services.Store.OpenKey(key, false))
            return std::nullopt;
        std::optional<std::string> v = Services.Store.ReadString(name);
        Services.Store.CloseKey();
        return v;
    }
    // The same read as Stored, for a stored flag such as a field's visibility.
    std::optional<bool> StoredBool(const std::string& key, const std::string& name)
    {
        if (!Services.Store.OpenKey(key, false))
            return std::nullopt;
        std::optional<bool> v = Services.Store.ReadBool(name);
        Services.Store.CloseKey();
        return v;
    }

    // Built by OpenWith; the tests call its menu and dialog commands directly, with a page number
    // and, for check items, a field index.
    std::unique_ptr<TColumnCommands> Commands;
};

// Eight captions with the time first. The columns editor and the rename dialog list the other
// seven.
const QStringList AllRxColumns = {"Timestamp", "A", "B", "L", "R", "Frame Loss", "Holds", "Voltage (V)"};

// The entries of the columns editor: caption, + when checked, - when not.
QStringList Entries(QWidget* dialog)
{
    // If the dialog has no "lbColumns" list, the list stays null, the loop never runs and the
    // result is empty.
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lbColumns"));
    QStringList entries;
    for (int i = 0; list && i < list->count(); ++i)
        entries << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return entries;
}

// The rename dialog's rows: default name "=" new name.
QStringList Rows(QWidget* dialog)
{
    // Column 0 holds the default name and column 1 the new name, so each text reads like "Signed
    // Field 1=Signed Field 1".
    QAbstractItemModel* rows = dialog->findChild<QTableView*>(QStringLiteral("veColumns"))->model();
    QStringList texts;
    for (int r = 0; r < rows->rowCount(); ++r)
        texts << rows->index(r, 0).data().toString() + "=" + rows->index(r, 1).data().toString();
    return texts;
}

// Edits the new-name cell of a row through the model, without an editor. A failed ASSERT leaves
// only this helper, and the test goes on.
void Rename(QWidget* dialog, int row, const QString& name)
{
    QAbstractItemModel* rows = dialog->findChild<QTableView*>(QStringLiteral("veColumns"))->model();
    ASSERT_TRUE(rows->flags(rows->index(row, 1)) & Qt::ItemIsEditable);
    ASSERT_TRUE(rows->setData(rows->index(row, 1), name, Qt::EditRole));
}

}  // namespace

// Needs no window: the tables are built directly, and ColumnChoices is checked on them.
TEST(ColumnChoicesOfATable, FieldsAfterTheTimeInFieldOrder)
{
    TSensorTables tables;
    TTable& rx = tables["vtRX"];
    // A hidden field is still offered, with its flag false. An empty caption falls back to the
    // field's name "FrameLoss", and a set caption ("Drops") replaces the default one.
    rx.FieldByName("L").Visible = false;
    rx.FieldByName("Holds").Caption = "Drops";
    rx.FieldByName("FrameLoss").Caption = "";
    EXPECT_EQ(ColumnChoices(rx), (std::vector<TColumnChoice>{{1, "A", true},
                                                             {2, "B", true},
                                                             {3, "L", false},
                                                             {4, "R", true},
                                                             {5, "FrameLoss", true},
                                                             {6, "Drops", true},
                                                             {7, "Voltage (V)", true}}));

    // Cells a battery lacks are marked on the smart-battery tables only.
    TSmartBatteryId six;
    // Both batteries report six cells. UpdateSmartBattColumns then marks the cells beyond the
    // sixth as absent on each smart-battery table.
    six.Cells = 6;
    TTelemetrySession session(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, "Heli", 0, 10000);
    session.AddSmartBattInfo(0, six);
    session.AddSmartBattInfo(1, six);
    UpdateSmartBattColumns(tables, session.SmartBatts());
    for (const char* name : {"vtSmartBatt1", "vtSmartBatt2"}) {
        TTable& t = tables[name];
        std::vector<TColumnChoice> choices = ColumnChoices(t);
        // The choices run from field 1 through the sixth cell's field, so their count equals that
        // field's index. The min covers a table with fewer fields than that.
        const int expected = std::min(t.FieldCount() - 1, FirstCellField + 6 - 1);
        ASSERT_EQ(static_cast<int>(choices.size()), expected) << name;
        EXPECT_EQ(choices.back().Field, expected) << name;
        // The caption is checked only on a table that has a field after the sixth cell.
        if (t.FieldCount() > FirstCellField + 6) {
            EXPECT_EQ(choices.back().Caption, "Cell 6 (mV)") << name;
        }
    }
    // Making Cell9 visible leaves the count at 11: the absent mark, not visibility, keeps it out
    // of the choices.
    tables["vtSmartBatt1"].FieldByName("Cell9").Visible = true;  // shown again, still marked absent
    EXPECT_EQ(ColumnChoices(tables["vtSmartBatt1"]).size(), 11u);
    // The same "-" mark on a receiver field changes nothing: all seven fields stay choices.
    rx.FieldByName("B").EditMask = "-";
    EXPECT_EQ(ColumnChoices(rx).size(), 7u) << "only smart-battery cells are left out by their mark";
}

// A check item flips its field: the column goes and comes back; leaving the session stores the choice
// for the model, and the next session of that model opens with it.
TEST_F(ColumnCommands, CheckItemTogglesAFieldForTheModel)
{
    TfmMain& m = OpenWith(ReceiverLog());
    SessionsList(m).SelectSession(0);
    ASSERT_EQ(Headers(RXPage), AllRxColumns);

    // The item is chosen by field index. Hiding Frame Loss moves Holds into column 5.
    Commands->ListViewMenuItemClick(RXPage, FieldIndex(RXPage, "FrameLoss"));
    EXPECT_EQ(Headers(RXPage), (QStringList{"Timestamp", "A", "B", "L", "R", "Holds", "Voltage (V)"}));
    EXPECT_EQ(Cell(RXPage, 1, 5), QStringLiteral("1")) << "the Holds column shows the holds";

    // Leaving session 0 is what stores the choice. Both fields are written under the model's key,
    // the shown one too.
    SessionsList(m).SelectSession(1);
    EXPECT_EQ(StoredBool(ModelFieldsKey("Glider", "vtRX"), "FrameLoss"), false);
    EXPECT_EQ(StoredBool(ModelFieldsKey("Glider", "vtRX"), "Holds"), true);
    EXPECT_FALSE(Headers(RXPage).contains("Frame Loss")) << "the model's choice came back";
    // Session 2 is "Other", whose model has no stored choice.
    SessionsList(m).SelectSession(2);
    EXPECT_EQ(Headers(RXPage), AllRxColumns) << "another model";

    SessionsList(m).SelectSession(0);
    // A second click on the same item shows the field again, and leaving the session stores true.
    Commands->ListViewMenuItemClick(RXPage, FieldIndex(RXPage, "FrameLoss"));
    EXPECT_EQ(Headers(RXPage), AllRxColumns);
    SessionsList(m).SelectSession(1);
    EXPECT_EQ(StoredBool(ModelFieldsKey("Glider", "vtRX"), "FrameLoss"), true);

    // Nothing for the time field, a field beyond the table, or no page.
    for (auto [page, field] : {std::pair{RXPage, 0}, {RXPage, 99}, {-1, 1}, {PageCount, 1}})
        Commands->ListViewMenuItemClick(page, field);
    // None of the four clicks above changed a column: field 0 (the time), field 99, page -1 and
    // page PageCount are all ignored.
    EXPECT_EQ(Headers(RXPage), AllRxColumns);
}

TEST_F(ColumnCommands, ColumnsEditor)
{
    TfmMain& m = OpenWith(ReceiverLog());
    SessionsList(m).SelectSession(0);
    // L is hidden first, so the first dialog opens with one entry unchecked. Each case starts from
    // the columns the case before it left.
    Commands->ListViewMenuItemClick(RXPage, FieldIndex(RXPage, "L"));

    struct Case {
        const char* what;
        std::vector<const char*> buttons;  // clicked in order; the last one closes the dialog
        QStringList shown;
    } cases[] = {
        {"Hide all, Save", {"btHideAll", "btOK"}, {"Timestamp"}},
        {"Show all, Cancel", {"btShowAll", "btCancel"}, {"Timestamp"}},
        {"Show all, Hide all, Show all, Save", {"btShowAll", "btHideAll", "btShowAll", "btOK"}, AllRxColumns},
        {"Hide all, Cancel", {"btHideAll", "btCancel"}, AllRxColumns},
        {"Save as it is", {"btOK"}, AllRxColumns},
    };
    for (const Case& c : cases) {
        QStringList entries;
        // The handler runs once the named dialog appears. It reads the entries before any button
        // is clicked.
        TModalAnswer answer(QStringLiteral("fmColumnsEditor"), [&](QWidget* dialog) {
            entries = Entries(dialog);
            for (const char* b : c.buttons)
                Click(dialog, b);
        });
        // The dialog is modal, so this returns only after the handler's last button has closed it.
        Commands->ListViewChangeVisibleColumnsClick(RXPage);
        ASSERT_TRUE(answer.Seen()) << c.what;
        EXPECT_EQ(answer.Parent(), &m) << "the dialog stands over the main window";
        // Seven entries, whichever columns are hidden.
        EXPECT_EQ(entries.size(), AllRxColumns.size() - 1) << c.what << ": every field but the time";
        EXPECT_EQ(Headers(RXPage), c.shown) << c.what;
    }

    // One entry unchecked, then Save.
    TModalAnswer answer(QStringLiteral("fmColumnsEditor"), [&](QWidget* dialog) {
        // The texts are compared exactly as shown, with "&" marking each button's mnemonic.
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Columns Visability Editor"));
        for (auto [name, text] : {std::pair{"btOK", "&Save"}, {"btCancel", "&Cancel"}, {"btHideAll", "Hide all"},
                                  {"btShowAll", "Show all"}})
            EXPECT_EQ(dialog->findChild<QAbstractButton*>(QLatin1String(name))->text(), QLatin1String(text));
        // Every entry is checked because the last case above left all columns shown.
        EXPECT_EQ(Entries(dialog), (QStringList{"A+", "B+", "L+", "R+", "Frame Loss+", "Holds+", "Voltage (V)+"}));
        QListWidget* list = dialog->findChild<QListWidget*>(QStringLiteral("lbColumns"));
        // Item 1 is B. Unchecking it and saving hides B, which the session change then stores as
        // false.
        list->item(1)->setCheckState(Qt::Unchecked);
        Click(dialog, "btOK");
    });
    Commands->ListViewChangeVisibleColumnsClick(RXPage);
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(Headers(RXPage), (QStringList{"Timestamp", "A", "L", "R", "Frame Loss", "Holds", "Voltage (V)"}));
    SessionsList(m).SelectSession(1);
    EXPECT_EQ(StoredBool(ModelFieldsKey("Glider", "vtRX"), "B"), false);
}

// A renamed column shows its new name at once, is stored under the model and comes back with the next
// session of that model; another model shows the default caption.
TEST_F(ColumnCommands, RenameDialog)
{
    TfmMain& m = OpenWith(UserDefinedLog());
    SessionsList(m).SelectSession(0);
    // The page is looked up by its name "ts16s16u", while its settings are stored under the table
    // name "vt16s16u".
    const int page = m.Pages().FindPage(QStringLiteral("ts16s16u"));
    ASSERT_TRUE(m.Pages().TabVisible(page));
    // These are the default captions as the defaults give them. "SignedField3" is written without
    // spaces, and the tests keep it that way.
    const QStringList defaults = {"Timestamp",        "Signed Field 1",   "Signed Field 2",  "SignedField3",
                                  "Unsigned Field 1", "Unsigned Field 2", "Unsigned Field 3", "Unsigned Field 4"};
    ASSERT_EQ(Headers(page), defaults);

    QStringList rows;
    TModalAnswer answer(QStringLiteral("fmRenameColumns"), [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rename User Sensor Columns"));
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("Label1"));
        EXPECT_EQ(label->text(), QStringLiteral("In this dialog you can rename fields for the User Defined sensors"));
        EXPECT_TRUE(label->font().bold());
        QAbstractItemModel* model = dialog->findChild<QTableView*>(QStringLiteral("veColumns"))->model();
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Default Field Name"));
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("New Field Name"));
        // The default-name column cannot be edited, and a direct setData on it is refused.
        EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
        EXPECT_FALSE(model->setData(model->index(0, 0), QStringLiteral("x"), Qt::EditRole));
        rows = Rows(dialog);
        Rename(dialog, 0, QStringLiteral("Pressure"));
        // Row 2 is given an empty name, and its header keeps "SignedField3". Only row 0, shown in
        // header column 1, gets a new name.
        Rename(dialog, 2, QString());
        Click(dialog, "btOK");
    });
    Commands->ListViewMenuRenameItemClick(page);
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(answer.Parent(), &m);
    // Before any edit, each row's new name equals its default name.
    EXPECT_EQ(rows, (QStringList{"Signed Field 1=Signed Field 1", "Signed Field 2=Signed Field 2",
                                 "SignedField3=SignedField3", "Unsigned Field 1=Unsigned Field 1",
                                 "Unsigned Field 2=Unsigned Field 2", "Unsigned Field 3=Unsigned Field 3",
                                 "Unsigned Field 4=Unsigned Field 4"}));
    QStringList renamed = defaults;
    renamed[1] = "Pressure";
    EXPECT_EQ(Headers(page), renamed) << "an empty name shows the field's name";
    // Renaming changes only the caption: the first session's value 5 is still under that column.
    EXPECT_EQ(Cell(page, 0, 1), QStringLiteral("5"));

    // Leaving the "Pump" session stores its captions under "SignedField1_DisplayName". The "Other"
    // session then shows the defaults.
    SessionsList(m).SelectSession(2);
    EXPECT_EQ(Stored(ModelFieldsKey("Pump", "vt16s16u"), "SignedField1_DisplayName"), "Pressure");
    EXPECT_EQ(Headers(page), defaults) << "a model without stored captions";
    SessionsList(m).SelectSession(1);
    EXPECT_EQ(Headers(page), renamed) << "the model's caption came back";

    // Cancel changes nothing; Default puts the default names back, with OK.
    struct Case {
        const char* what;
        std::vector<const char*> buttons;
        QStringList shown;
    } cases[] = {
        {"rename, Cancel", {"btCancel"}, renamed},
        {"Default, Cancel", {"btDefault", "btCancel"}, renamed},
        {"Default, OK", {"btDefault", "btOK"}, defaults},
    };
    // Each case first renames row 1 to "Flow". Cancel throws that edit away, with or without
    // Default. Default followed by OK also resets "Pressure".
    for (const Case& c : cases) {
        TModalAnswer cancel(QStringLiteral("fmRenameColumns"), [&](QWidget* dialog) {
            Rename(dialog, 1, QStringLiteral("Flow"));
            for (const char* b : c.buttons) {
                Click(dialog, b);
                // Right after Default, the first two rows show their default names again.
                if (std::string_view(b) == "btDefault") {
                    EXPECT_EQ(Rows(dialog).mid(0, 2), (QStringList{"Signed Field 1=Signed Field 1",
                                                                   "Signed Field 2=Signed Field 2"}))
                        << c.what;
                }
            }
        });
        Commands->ListViewMenuRenameItemClick(page);
        ASSERT_TRUE(cancel.Seen()) << c.what;
        EXPECT_EQ(Headers(page), c.shown) << c.what;
    }
    SessionsList(m).SelectSession(0);
    // Default with OK stores the default caption itself, "Signed Field 1", for the model.
    EXPECT_EQ(Stored(ModelFieldsKey("Pump", "vt16s16u"), "SignedField1_DisplayName"), "Signed Field 1");
}

// A name still being typed when "&OK" is chosen (its key Alt+O leaves the focus in the editor) counts.
TEST_F(ColumnCommands, RenameStillBeingTyped)
{
    TfmMain& m = OpenWith(UserDefinedLog());
    SessionsList(m).SelectSession(0);
    const int page = m.Pages().FindPage(QStringLiteral("ts16s16u"));
    TModalAnswer answer(QStringLiteral("fmRenameColumns"), [&](QWidget* dialog) {
        auto* list = dialog->findChild<QTableView*>(QStringLiteral("veColumns"));
        // Any edit trigger opens the cell's editor: making it the current cell does.
        list->setCurrentIndex(list->model()->index(3, 1));
        auto* editor = list->findChild<QLineEdit*>();
        // Without an editor, the dialog is closed first so that the modal call can return. FAIL
        // then ends the handler.
        if (!editor) {
            dialog->close();
            FAIL() << "no editor";
        }
        // The typed text is still in the open editor when OK is clicked, so OK must commit it for
        // the header to show "Flow".
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Flow"));
        Click(dialog, "btOK");
    });
    Commands->ListViewMenuRenameItemClick(page);
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(Headers(page)[4], QStringLiteral("Flow"));
}

// Captions are display texts; the receiver's colour rules go by the field, so a renamed column keeps
// its colours.
TEST_F(ColumnCommands, RenamedColumnKeepsItsColours)
{
    // Glider's warning settings are put into the store before the log opens, so the window reads
    // them for that model.
    for (auto [name, value] : {std::pair{"Use", 1}, {"Holds", 1}, {"Frames", 2}})
        Put(ModelKeyPath("Glider", "Warnings"), name, value);
    TfmMain& m = OpenWith(ReceiverLog());
    SessionsList(m).SelectSession(0);
    const TSensorListModel& model = *Page(RXPage).Model;
    TModalAnswer answer(QStringLiteral("fmRenameColumns"), [&](QWidget* dialog) {
        // Rows 4 and 5 are Frame Loss and Holds, which are header columns 5 and 6.
        Rename(dialog, 4, QStringLiteral("Lost frames"));
        Rename(dialog, 5, QStringLiteral("Drops"));
        Click(dialog, "btOK");
    });
    Commands->ListViewMenuRenameItemClick(RXPage);
    ASSERT_TRUE(answer.Seen());
    ASSERT_EQ(Headers(RXPage), (QStringList{"Timestamp", "A", "B", "L", "R", "Lost frames", "Drops", "Voltage (V)"}));
    // Row 1 holds the nonzero values, so its renamed Frame Loss and Holds cells are red. Row 0's
    // Holds cell and row 1's voltage stay black.
    EXPECT_EQ(model.CellColours(1, 5).Text, TCellColour::Red);
    EXPECT_EQ(model.CellColours(1, 6).Text, TCellColour::Red);
    EXPECT_EQ(model.CellColours(0, 6).Text, TCellColour::Black);
    EXPECT_EQ(model.CellColours(1, 7).Text, TCellColour::Black);

    SessionsList(m).SelectSession(1);
    ASSERT_EQ(Headers(RXPage)[6], QStringLiteral("Drops"));
    // The colours still hold after switching sessions, once the model's captions have been read
    // back from the store.
    EXPECT_EQ(model.CellColours(1, 6).Text, TCellColour::Red) << "after the model's captions were read back";
}

// Without the stored default captions the rename says so and changes nothing.
TEST_F(ColumnCommands, RenameWithoutDefaultCaptions)
{
    TfmMain& m = OpenWith(ReceiverLog());
    SessionsList(m).SelectSession(0);
    // The default captions are deleted after the session is shown, so only the rename command
    // misses them.
    ASSERT_TRUE(Services.Store.DeleteKey(DefaultFieldsKey("vtRX")));
    // The handler would press OK, but no dialog ever appears for it.
    TModalAnswer answer(QStringLiteral("fmRenameColumns"), [](QWidget* dialog) { Click(dialog, "btOK"); }, 200);
    Commands->ListViewMenuRenameItemClick(RXPage);
    EXPECT_FALSE(answer.Seen());
    // The only message is this error, naming the table.
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"error", "Something went wrong!!! Default field names not found for table vtRX"}}));
    EXPECT_EQ(Headers(RXPage), AllRxColumns);
}

// "Restore colum defaults" after hiding three columns and widening one: all columns, each at its default
// width, captions unchanged.
TEST_F(ColumnCommands, RestoreDefaults)
{
    TfmMain& m = OpenWith(ReceiverLog());
    SessionsList(m).SelectSession(0);
    const TSensorPage& p = Page(RXPage);
    // The widths are captured before any change, as the defaults to compare against.
    const std::vector<int> defaultWidths = [&] {
        std::vector<int> widths;
        for (const TListColumn& c : p.Model->Columns())
            widths.push_back(c.Width);
        return widths;
    }();
    TModalAnswer answer(QStringLiteral("fmRenameColumns"), [&](QWidget* dialog) {
        // Column A is renamed, to show that restoring the defaults keeps the captions.
        Rename(dialog, 0, QStringLiteral("Fades A"));
        Click(dialog, "btOK");
    });
    Commands->ListViewMenuRenameItemClick(RXPage);
    for (const char* name : {"B", "L", "Volt"})
        Commands->ListViewMenuItemClick(RXPage, FieldIndex(RXPage, name));
    // Column 1 ("Fades A") is widened by 77 pixels past its default width.
    p.List->horizontalHeader()->resizeSection(1, defaultWidths[1] + 77);
    // The menu stores the widths as it opens; the next rebuild reads them.
    m.Pages().SaveColumnWidths(RXPage, false);
    // Showing B again rebuilds the columns, and the rebuild reads back the width stored just
    // before it.
    Commands->ListViewMenuItemClick(RXPage, FieldIndex(RXPage, "B"));
    ASSERT_EQ(p.Model->Columns()[1].Width, defaultWidths[1] + 77);
    // L and Voltage are still hidden; only B came back.
    ASSERT_EQ(Headers(RXPage), (QStringList{"Timestamp", "Fades A", "B", "R", "Frame Loss", "Holds"}));

    // Restoring shows all eight columns at their default widths, in the model and in the header,
    // and keeps "Fades A".
    Commands->ListViewMenuRestoreColumnDefaultsClick(RXPage);
    EXPECT_EQ(Headers(RXPage), (QStringList{"Timestamp", "Fades A", "B", "L", "R", "Frame Loss", "Holds", "Voltage (V)"}));
    std::vector<int> widths;
    for (const TListColumn& c : p.Model->Columns())
        widths.push_back(c.Width);
    EXPECT_EQ(widths, defaultWidths);
    EXPECT_EQ(p.List->horizontalHeader()->sectionSize(1), defaultWidths[1]);
}

// A battery of six cells: the other cells are neither columns, nor menu items, nor editor entries;
// the defaults show their columns again.
TEST_F(ColumnCommands, AbsentSmartBatteryCells)
{
    // A six-cell battery. The smart-battery table has columns for more cells, and those past the
    // sixth are marked absent.
    TfmMain& m = OpenWith(SmartBatteryLog(6));
    SessionsList(m).SelectSession(0);
    const int page = SmartBatt1Page;
    ASSERT_TRUE(m.Pages().TabVisible(page));
    const QStringList present = {"Timestamp", "Temperature (C)", "Discharge (mA)", "Usage (mAh)", "Min (mV)",
                                 "Max (mV)", "Cell 1 (mV)", "Cell 2 (mV)", "Cell 3 (mV)", "Cell 4 (mV)",
                                 "Cell 5 (mV)", "Cell 6 (mV)"};
    // Twelve headers: the time, five fields, then cells 1 to 6 only.
    ASSERT_EQ(Headers(page), present);
    QStringList entries;
    for (qsizetype i = 1; i < present.size(); ++i)
        entries << present[i] + "+";

    // The menu's items are the same eleven fields, without the absent cells.
    std::vector<std::string> items;
    for (const TColumnChoice& c : ColumnChoices(*Page(page).Table))
        items.push_back(c.Caption);
    EXPECT_EQ(static_cast<int>(items.size()), present.size() - 1);

    QStringList shown;
    TModalAnswer answer(QStringLiteral("fmColumnsEditor"), [&](QWidget* dialog) {
        shown = Entries(dialog);
        // Show all checks only the entries offered, so the absent cells stay hidden after OK.
        Click(dialog, "btShowAll");
        Click(dialog, "btOK");
    });
    Commands->ListViewChangeVisibleColumnsClick(page);
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(shown, entries);
    EXPECT_EQ(Headers(page), present) << "Show all leaves the absent cells hidden";

    // Restoring the defaults shows every field of the table, through "Cell 18 (mV)". The absent
    // marks stay, so the choices are still eleven.
    Commands->ListViewMenuRestoreColumnDefaultsClick(page);
    ASSERT_EQ(Headers(page).size(), Page(page).Table->FieldCount());
    EXPECT_EQ(Headers(page).last(), QStringLiteral("Cell 18 (mV)"));
    EXPECT_EQ(static_cast<int>(ColumnChoices(*Page(page).Table).size()), present.size() - 1)
        << "the cells stay marked absent";
}
