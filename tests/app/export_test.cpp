// The Export button's table exports: the save dialog's file types, the CSV and KML of the active page,
// "Export all sessions" into one CSV, the mixed CSV, and what a failed export leaves.
#include "windowtest.h"

#include "app/fieldselection.h"
#include "app/pagedefs.h"
#include "app/qtservices.h"
#include "app/sessionexport.h"
#include "core/parser.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace apptest;
using namespace windowtest;

namespace {

const QString SaveQuestion = QStringLiteral("The session has been changed. Would you like to save it?");
const std::string Bom = "\xEF\xBB\xBF";

// Sessions of the models given, each with voltage records of 12.00 V, 12.01 V ... every 0.1 s; a model
// whose count is 0 gets current records instead.
TlmWriter Log(const std::vector<std::pair<std::string, int>>& models)
{
    TlmWriter w;
    for (const auto& [model, records] : models) {
        Begin(w, model);
        if (records == 0) {
            Current(w, 100, 50);
            Current(w, 200, 50);
        }
        for (int r = 0; r < records; ++r)
            Voltage(w, static_cast<uint32_t>(100 + r * 10), static_cast<uint16_t>(1200 + r));
    }
    return w;
}

// One session with a voltage page and a GPS page: two voltage rows, and two GPS points 0.6 minutes apart.
TlmWriter VoltageAndGps()
{
    TlmWriter w;
    Begin(w, "Alpha");
    Voltage(w, 100, 1200);
    Gps(w, 100, 50);
    Voltage(w, 200, 1210);
    Gps(w, 200, 60, 6000);
    return w;
}

std::string VoltageBlock(int records, char sep = ',')
{
    std::string s = std::string("Timestamp") + sep + "Voltage (V)\r\n";
    for (int r = 0; r < records; ++r) {
        char line[64];
        std::snprintf(line, sizeof line, "0:00:00.%02d%c12.%02d\r\n", r * 10, sep, r);
        s += line;
    }
    return s;
}

// The id of a process that has ended.
qint64 DeadProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class Export : public Window {
protected:
    TfmMain& OpenAt(const TlmWriter& log, int session, int page)
    {
        TfmMain& m = Open(log);
        SessionsList(m).SelectSession(session);
        m.Pages().SetActivePage(page);
        EXPECT_EQ(m.Pages().ActivePage(), page) << ShownPages().join(QLatin1Char(',')).toStdString();
        return m;
    }
    // The Export button with the save dialog answering `name` in the test's folder.
    void ExportTo(const QString& name)
    {
        Services.FileDialogs.SaveAnswer = name.isEmpty() ? std::optional<QString>() : Files.Path(name);
        ClickExport();
    }
    void Check(const char* box)
    {
        Find<QCheckBox>(box)->click();
        ASSERT_TRUE(Find<QCheckBox>(box)->isChecked()) << box;
    }
    // Answers the field selection of the mixed CSV: the items whose data name is in `check` get a check
    // mark, the others lose theirs; then OK (or Cancel). Shown lists the checked items as it came up.
    std::unique_ptr<TModalAnswer> AnswerSelection(QStringList check, bool ok = true)
    {
        return std::make_unique<TModalAnswer>(QStringLiteral("fmGraphSelect"), [this, check, ok](QWidget* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lvSensors"));
            Shown.clear();
            for (int g = 0; g < list->topLevelItemCount(); ++g)
                for (int i = 0; i < list->topLevelItem(g)->childCount(); ++i) {
                    QTreeWidgetItem* item = list->topLevelItem(g)->child(i);
                    if (item->checkState(0) == Qt::Checked)
                        Shown << item->text(1);
                    item->setCheckState(0, check.contains(item->text(1)) ? Qt::Checked : Qt::Unchecked);
                }
            dialog->findChild<QPushButton*>(QLatin1String(ok ? "btOK" : "btCancel"))->click();
        });
    }
    QStringList Shown;
    QStringList FolderFiles()
    {
        return QDir(Files.Path(QString())).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

}  // namespace

TEST_F(Export, SaveDialogFileTypes)
{
    TfmMain& m = OpenAt(VoltageAndGps(), 0, VoltagePage);
    const QString csv = QStringLiteral("Comma Separated File (*.csv)");
    const QString tlm = QStringLiteral("Telemetry File (*.tlm)");
    const QString kml = QStringLiteral("Google Earth File (*.kml)");
    // The types offered, the one shown selected and the extension a name typed without one receives.
    struct TAsked {
        QString Filter, Shown, Suffix;
        bool operator==(const TAsked&) const = default;
    };
    auto asked = [this] {
        if (Services.FileDialogs.SaveAsked.empty())
            return TAsked{QStringLiteral("(not asked)"), {}, {}};
        const TOpenDialogOptions o = Services.FileDialogs.SaveAsked.back();
        EXPECT_EQ(o.Title, QStringLiteral("Export session"));
        return TAsked{o.Filter, o.SelectedFilter, o.DefaultSuffix};
    };
    ExportTo({});  // cancelled: nothing happens
    EXPECT_EQ(asked(), (TAsked{csv + ";;" + tlm, csv, QStringLiteral("csv")}));
    // Regression: the GPS page showed the CSV type selected and gave a bare name ".kml".
    m.Pages().SetActivePage(GPSPage);
    ExportTo({});
    EXPECT_EQ(asked(), (TAsked{csv + ";;" + tlm + ";;" + kml, kml, QStringLiteral("kml")}));
    Trigger("miSessionsExport");
    EXPECT_EQ(asked(), (TAsked{tlm, tlm, QStringLiteral("tlm")}));
    Check("cbCombine");
    ExportTo({});
    EXPECT_EQ(asked(), (TAsked{csv, csv, QStringLiteral("csv")}));
    Find<QCheckBox>("cbCombine")->click();
    Check("cbExportAll");
    ExportTo({});
    EXPECT_EQ(asked(), (TAsked{csv + ";;" + tlm, csv, QStringLiteral("csv")}));
    EXPECT_TRUE(Services.Messages.Log.empty());
    EXPECT_TRUE(FolderFiles() == QStringList{QStringLiteral("log.tlm")}) << FolderFiles().join(' ').toStdString();
}

// The program's save dialog: the type shown selected gives its extension to a name typed without one,
// also after the user picks another type.
TEST(SaveDialog, ANameWithoutExtensionGetsTheTypeShown)
{
    const QString csv = QStringLiteral("Comma Separated File (*.csv)");
    const QString tlm = QStringLiteral("Telemetry File (*.tlm)");
    const QString kml = QStringLiteral("Google Earth File (*.kml)");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TQtFileDialogService dialogs;
    TOpenDialogOptions options;
    options.Title = QStringLiteral("Export session");
    options.Directory = dir.path();
    options.Filter = csv + ";;" + tlm + ";;" + kml;
    options.SelectedFilter = kml;
    options.DefaultSuffix = QStringLiteral("kml");
    struct TCase {
        const char* What;
        int TypesUp;  // Up keys on the file-type box before the name is typed
        const char* Typed;
        QString Shown;  // the type shown when the name is typed
        const char* File;
    } cases[] = {
        {"the type shown at first", 0, "track", kml, "track.kml"},
        {"the first type picked", 2, "track", csv, "track.csv"},
        {"the log type picked", 1, "flight", tlm, "flight.tlm"},
        {"a typed extension stays", 0, "table.csv", kml, "table.csv"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        QString shownFirst, shown;
        TModalAnswer answer(QStringLiteral("SaveDialog"), [&](QWidget* w) {
            auto* types = w->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!types || !name) {
                ADD_FAILURE() << "no file-type box or name field";
                w->close();
                return;
            }
            shownFirst = types->currentText();
            for (int i = 0; i < c.TypesUp; ++i)
                QTest::keyClick(types, Qt::Key_Up);
            shown = types->currentText();
            QTest::keyClicks(name, QLatin1String(c.Typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const std::optional<QString> file = dialogs.GetSaveFileName(options);
        ASSERT_TRUE(answer.Seen());
        EXPECT_EQ(shownFirst, kml);
        EXPECT_EQ(shown, c.Shown);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(*file, dir.filePath(QLatin1String(c.File)));
    }
}

TEST_F(Export, CsvOfTheActivePage)
{
    TfmMain& m = OpenAt(Log({{"Alpha", 3}}), 0, VoltagePage);
    ExportTo(QStringLiteral("volts.csv"));
    EXPECT_EQ(Contents(Files.Path("volts.csv")), Bom + VoltageBlock(3));
    EXPECT_EQ(VoltageBlock(1), "Timestamp,Voltage (V)\r\n0:00:00.00,12.00\r\n");
    EXPECT_TRUE(Services.Messages.Log.empty());
    EXPECT_FALSE(m.Progress().Visible());

    // A comma-decimal locale: ";" between the cells, "." in the numbers; the old file is replaced.
    {
        const TLocaleOverride german(QLocale(QLocale::German, QLocale::Germany));
        ExportTo(QStringLiteral("volts.csv"));
    }
    EXPECT_EQ(Contents(Files.Path("volts.csv")), Bom + VoltageBlock(3, ';'));

    // A name that is neither ".csv" nor ".tlm" on a page without coordinates: refused, nothing is
    // written.
    ExportTo(QStringLiteral("volts.txt"));
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    EXPECT_EQ(Services.Messages.Log[0].Kind, "error");
    EXPECT_FALSE(QFile::exists(Files.Path("volts.txt")));
    EXPECT_FALSE(m.Progress().Visible());
}

TEST_F(Export, KmlOfTheGpsPage)
{
    TlmWriter w;
    Begin(w, "Cub & Co");
    Gps(w, 100, 50);
    Gps(w, 200, 60, 6000);  // 0.6 minutes further north
    Gps(w, 300, 70, 6000);  // the same place and altitude: no new point
    OpenAt(w, 0, GPSPage);
    ExportTo(QStringLiteral("track.kml"));
    const std::string kml = Contents(Files.Path("track.kml"));
    EXPECT_EQ(kml.rfind(Bom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml ", 0), 0u);
    EXPECT_NE(kml.find("\r\n    <name>Cub &amp; Co</name>\r\n"), std::string::npos) << kml;
    EXPECT_NE(kml.find("<coordinates>\r\n20.00000000,10.00000000,100.00\r\n20.00000000,10.01000023,100.00\r\n"
                       "        </coordinates>"),
              std::string::npos)
        << kml;
    EXPECT_TRUE(Services.Messages.Log.empty());
}

TEST_F(Export, AllSessionsIntoOneCsv)
{
    TfmMain& m = OpenAt(Log({{"Alpha", 3}, {"Bravo", 0}, {"Charlie", 2}}), 2, VoltagePage);
    WriteFile(Files.Path("all.csv"), "an older file");
    m.SetSessionChanged(true);
    Services.Messages.Answers = {false};
    Check("cbExportAll");
    ExportTo(QStringLiteral("all.csv"));
    // Bravo has no voltage rows: Alpha's block, two separator lines, Charlie's block.
    EXPECT_EQ(Contents(Files.Path("all.csv")), Bom + VoltageBlock(3) + ",\r\n,\r\n" + VoltageBlock(2));
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"question", SaveQuestion}})) << "asked once, first";
    EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), 1u);
    EXPECT_EQ(m.SelectedSessionRow(), 2);
    EXPECT_EQ(m.Pages().ActivePage(), VoltagePage);
    EXPECT_FALSE(m.Progress().Visible());

    // Yes to the save question: the log goes to a file of its own, asked for then; a ".csv" name is
    // refused for it and the question comes again; after No the CSV is written.
    m.SetSessionChanged(true);
    Services.Messages.Log.clear();
    Services.Messages.Answers = {true, false};
    Services.FileDialogs.OnSave = [this] { Services.FileDialogs.SaveAnswer = Files.Path("all.csv"); };
    {
        const TLocaleOverride german(QLocale(QLocale::German, QLocale::Germany));
        ExportTo(QStringLiteral("all.csv"));
    }
    Services.FileDialogs.OnSave = nullptr;
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"question", SaveQuestion},
                                     {"error", "\"all.csv\" was not written: this export writes only a file whose "
                                               "name ends in \".tlm\"."},
                                     {"question", SaveQuestion}}));
    EXPECT_EQ(Contents(Files.Path("all.csv")), Bom + VoltageBlock(3, ';') + ";\r\n;\r\n" + VoltageBlock(2, ';'));
    EXPECT_FALSE(m.SessionChanged());

    // A ".tlm" name still writes every session as a log.
    ExportTo(QStringLiteral("all.tlm"));
    TSessionList back;
    ASSERT_TRUE(ParseLogFile(Files.Path("all.tlm").toStdString(), &back, {}, nullptr).Ok);
    EXPECT_EQ(back.size(), 3u);
}

TEST_F(Export, FailuresLeaveTheOldFile)
{
    TfmMain& m = OpenAt(Log({{"Alpha", 3}, {"Bravo", 2}}), 1, VoltagePage);
    WriteFile(Files.Path("keep.kml"), "old kml");
    QDir(Files.Path(QString())).mkdir(QStringLiteral("folder.csv"));
    struct Case {
        const char* Name;
        bool All;
    };
    const Case cases[] = {
        {"missing/x.csv", false}, {"missing/x.csv", true},  // a folder that does not exist
        {"folder.csv", false},    {"folder.csv", true},     // a folder in the file's place
        {"keep.kml", false},                                // the voltage page gives no KML
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.All ? " all" : ""));
        if (Find<QCheckBox>("cbExportAll")->isChecked() != c.All)
            Find<QCheckBox>("cbExportAll")->click();
        Services.Messages.Log.clear();
        ExportTo(QString::fromLatin1(c.Name));
        ASSERT_EQ(Services.Messages.Log.size(), 1u);
        EXPECT_EQ(Services.Messages.Log[0].Kind, "error");
        EXPECT_EQ(Contents(Files.Path("keep.kml")), "old kml");
        EXPECT_TRUE(QFileInfo(Files.Path("folder.csv")).isDir());
        EXPECT_EQ(FolderFiles(), (QStringList{"folder.csv", "keep.kml", "log.tlm"}));
        EXPECT_EQ(m.SelectedSessionRow(), 1);
        EXPECT_FALSE(m.Progress().Visible());
    }
    EXPECT_TRUE(Services.Messages.Log[0].Text.startsWith(QStringLiteral("\"keep.kml\" was not written")))
        << Services.Messages.Log[0].Text.toStdString();
}

// What an export killed midway left in the folder (where the file system has no unnamed files, a hidden
// temporary file of the process) goes with the next export into that folder; a write still going on keeps
// its file.
TEST_F(Export, TheNextExportRemovesWhatAKilledOneLeft)
{
    OpenAt(Log({{"Alpha", 3}}), 0, VoltagePage);
    const QString killed = QStringLiteral(".quorlin-%1-Ab3xY9.tmp").arg(DeadProcessId());
    const QString live = QStringLiteral(".quorlin-%1-Ab3xY9.tmp").arg(QCoreApplication::applicationPid());
    WriteFile(Files.Path(killed), "Timestamp,Volt");
    WriteFile(Files.Path(live), "Timestamp,Volt");
    ExportTo(QStringLiteral("volts.csv"));
    EXPECT_TRUE(Services.Messages.Log.empty());
    EXPECT_EQ(FolderFiles(), (QStringList{live, "log.tlm", "volts.csv"}));
    EXPECT_EQ(Contents(Files.Path("volts.csv")), Bom + VoltageBlock(3));
}

TEST_F(Export, MixedCsvOfFieldsChosenInTheSelection)
{
    TlmWriter w;
    Begin(w, "Alpha");
    Voltage(w, 100, 1200);
    Current(w, 150, 50);
    Voltage(w, 200, 1250);
    TfmMain& m = Open(w);
    SessionsList(m).SelectSession(0);
    Check("cbCombine");
    const QString volts = QString::fromStdString(m.Pages().Page(VoltagePage).Table->FieldByName("Voltage").DisplayLabel());
    const QString amps = QString::fromStdString(m.Pages().Page(CurrentPage).Table->FieldByName("Current").DisplayLabel());

    // Leaving the session unticks "Mix Data": no mixed export without a session.
    SessionsList(m).SelectSession(-1);
    EXPECT_FALSE(Find<QCheckBox>("cbCombine")->isChecked());
    {
        auto answer = AnswerSelection({}, false);
        ExportTo(QStringLiteral("mix.csv"));
        EXPECT_FALSE(answer->Seen());
    }
    EXPECT_FALSE(QFile::exists(Files.Path("mix.csv")));

    SessionsList(m).SelectSession(0);
    Check("cbCombine");
    Services.Messages.Log.clear();
    struct Step {
        QStringList Check;
        bool Ok;
        std::vector<TMessage> Said;
    };
    const Step nothing[] = {
        {{volts}, false, {}},                                        // cancelled
        {{}, true, {{"warning", "No data was selected."}}},          // nothing chosen
    };
    for (const Step& step : nothing) {
        SCOPED_TRACE(step.Ok ? "nothing chosen" : "cancelled");
        Services.Messages.Log.clear();
        auto answer = AnswerSelection(step.Check, step.Ok);
        ExportTo(QStringLiteral("mix.csv"));
        EXPECT_TRUE(answer->Seen());
        EXPECT_EQ(Services.Messages.Log, step.Said);
        EXPECT_FALSE(QFile::exists(Files.Path("mix.csv")));
    }

    Services.Messages.Log.clear();
    {
        auto answer = AnswerSelection({volts, amps});
        ExportTo(QStringLiteral("mix.csv"));
        EXPECT_TRUE(answer->Seen());
        EXPECT_EQ(answer->Parent(), &m);
    }
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"information", "Export completed"}}));
    // Tables in page order (the current page stands first), each field with its page's hint; the
    // current's text is the one its page shows.
    const std::string current = m.Pages().Page(CurrentPage).Table->FieldByName("Current").DisplayTextAt(0);
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(Contents(Files.Path("mix.csv")), Bom + "Timestamp,Current (A) (Cur),Voltage (V) (Volt)\r\n"
                                                     "0:00:00.00,0,12.00\r\n"
                                                     "0:00:00.50," + current + ",12.00\r\n"
                                                     "0:00:01.00," + current + ",12.50\r\n");
    EXPECT_FALSE(m.Progress().Visible());
    // The choice is stored for the model under the mixed CSV's key, not the mixed graph's, and offered
    // again the next time.
    const std::string voltsMark =
        volts.toStdString() + "_" + m.Pages().TabCaption(VoltagePage).toStdString();
    EXPECT_EQ(Get(MixSelectionKeyPath("Alpha", true), voltsMark), 1);
    EXPECT_FALSE(Services.Store.KeyExists(MixSelectionKeyPath("Alpha", false)));
    {
        auto answer = AnswerSelection({amps}, false);
        ExportTo(QStringLiteral("mix.csv"));
        EXPECT_TRUE(answer->Seen());
    }
    EXPECT_EQ(Shown, (QStringList{amps, volts}));

    // A file that cannot be made: told why, the older file stays as it was, nothing is left behind.
    WriteFile(Files.Path("keep.csv"), "old csv");
    for (const char* name : {"missing/mix.csv", "keep.csv/mix.csv"}) {
        SCOPED_TRACE(name);
        Services.Messages.Log.clear();
        auto answer = AnswerSelection({volts});
        ExportTo(QString::fromLatin1(name));
        EXPECT_TRUE(answer->Seen());
        ASSERT_EQ(Services.Messages.Log.size(), 1u);
        EXPECT_EQ(Services.Messages.Log[0].Kind, "error");
        EXPECT_EQ(Contents(Files.Path("keep.csv")), "old csv");
        EXPECT_EQ(FolderFiles(), (QStringList{"keep.csv", "log.tlm", "mix.csv"}));
        EXPECT_FALSE(m.Progress().Visible());
    }

    // A ".tlm" name typed with "Mix Data" checked goes to the log writer.
    {
        auto answer = AnswerSelection({}, false);
        ExportTo(QStringLiteral("mix.tlm"));
        EXPECT_FALSE(answer->Seen());
    }
    TSessionList back;
    ASSERT_TRUE(ParseLogFile(Files.Path("mix.tlm").toStdString(), &back, {}, nullptr).Ok);
    EXPECT_EQ(back.size(), 1u);
}

// Regression: with "Export all sessions" a typed "GPS.kml" received CSV text, and on a page without GPS
// data a name such as "alt.txt" failed with "vtTemp: field 'Longitude' not found". A name the export
// cannot honour is refused in plain words that say which names it takes, and nothing is written; the
// names it takes still write what they name.
TEST_F(Export, NamesTheExportCannotHonourAreRefused)
{
    TfmMain& m = OpenAt(VoltageAndGps(), 0, VoltagePage);
    enum class TMode { Single, All, Mix };
    enum class TWritten { Refused, Csv, Kml, Log };
    const QString csvOrTlm = QStringLiteral("\".csv\" or \".tlm\".");
    const QString withKml = QStringLiteral("\".csv\", \".tlm\" or \".kml\".");
    const QString kmlHint = QStringLiteral(" A \".kml\" file is written from the GPS page for the selected session, "
                                           "with \"Export all sessions\" and \"Mix Data\" unticked.");
    struct TCase {
        int Page;
        TMode Mode;
        const char* Name;
        TWritten Written;
        QString Accepted;  // the names the message offers (refused only)
        bool KmlHint;
    } cases[] = {
        {VoltagePage, TMode::Single, "alt.csv", TWritten::Csv, {}, false},
        {VoltagePage, TMode::Single, "alt.tlm", TWritten::Log, {}, false},
        {VoltagePage, TMode::Single, "alt.txt", TWritten::Refused, csvOrTlm, false},
        {VoltagePage, TMode::Single, "alt.kml", TWritten::Refused, csvOrTlm, true},
        {VoltagePage, TMode::Single, "alt", TWritten::Refused, csvOrTlm, false},
        {VoltagePage, TMode::Single, "alt.csv.bak", TWritten::Refused, csvOrTlm, false},
        // Only the last extension counts: dots before it belong to the name.
        {VoltagePage, TMode::Single, "a.b.csv", TWritten::Csv, {}, false},
        {VoltagePage, TMode::Single, "v1.2.tlm", TWritten::Log, {}, false},
        {GPSPage, TMode::Single, "GPS.v2.kml", TWritten::Kml, {}, false},
        {GPSPage, TMode::Single, "v1.2.kml.txt", TWritten::Refused, withKml, false},
        {VoltagePage, TMode::All, "all.v2.csv", TWritten::Csv, {}, false},
        {VoltagePage, TMode::Mix, "mix.1.tlm", TWritten::Log, {}, false},
        {GPSPage, TMode::Single, "GPS.kml", TWritten::Kml, {}, false},
        {GPSPage, TMode::Single, "GPS.KML", TWritten::Kml, {}, false},
        {GPSPage, TMode::Single, "GPS.CSV", TWritten::Csv, {}, false},
        {GPSPage, TMode::Single, "GPS.txt", TWritten::Refused, withKml, false},
        {GPSPage, TMode::Single, "GPS.kmz", TWritten::Refused, withKml, false},
        {VoltagePage, TMode::All, "all.csv", TWritten::Csv, {}, false},
        {VoltagePage, TMode::All, "all.tlm", TWritten::Log, {}, false},
        {VoltagePage, TMode::All, "all.txt", TWritten::Refused, csvOrTlm, false},
        {VoltagePage, TMode::All, "all.kml", TWritten::Refused, csvOrTlm, true},
        {GPSPage, TMode::All, "GPS.csv", TWritten::Csv, {}, false},
        {GPSPage, TMode::All, "GPS.kml", TWritten::Refused, csvOrTlm, true},
        {GPSPage, TMode::All, "GPS.Kml", TWritten::Refused, csvOrTlm, true},
        {GPSPage, TMode::All, "GPS.txt", TWritten::Refused, csvOrTlm, false},
        {VoltagePage, TMode::Mix, "mix.tlm", TWritten::Log, {}, false},
        {VoltagePage, TMode::Mix, "mix.kml", TWritten::Refused, csvOrTlm, true},
        {GPSPage, TMode::Mix, "mix.kml", TWritten::Refused, csvOrTlm, true},
        {GPSPage, TMode::Mix, "mix.txt", TWritten::Refused, csvOrTlm, false},
    };
    auto setBox = [this](const char* box, bool on) {
        if (Find<QCheckBox>(box)->isChecked() != on)
            Find<QCheckBox>(box)->click();
        ASSERT_EQ(Find<QCheckBox>(box)->isChecked(), on) << box;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.Page == GPSPage ? " on the GPS page" : " on the voltage page") +
                     (c.Mode == TMode::All   ? ", all sessions"
                      : c.Mode == TMode::Mix ? ", mixed"
                                             : ""));
        m.Pages().SetActivePage(c.Page);
        setBox("cbCombine", false);
        setBox("cbExportAll", c.Mode == TMode::All);
        setBox("cbCombine", c.Mode == TMode::Mix);
        Services.Messages.Log.clear();
        const QString name = QString::fromLatin1(c.Name);
        {
            auto selection = AnswerSelection({}, false);
            ExportTo(name);
            EXPECT_FALSE(selection->Seen()) << "no field selection for a refused name or a log";
        }
        EXPECT_FALSE(m.Progress().Visible());
        EXPECT_EQ(m.Pages().ActivePage(), c.Page);
        if (c.Written == TWritten::Refused) {
            const QString text = QStringLiteral("\"%1\" was not written: this export writes only a file whose name "
                                                "ends in %2")
                                     .arg(name, c.Accepted) +
                                 (c.KmlHint ? kmlHint : QString());
            EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"error", text}}));
            EXPECT_EQ(FolderFiles(), QStringList{QStringLiteral("log.tlm")});
            continue;
        }
        EXPECT_TRUE(Services.Messages.Log.empty());
        QStringList expected{name, QStringLiteral("log.tlm")};
        expected.sort();
        ASSERT_EQ(FolderFiles(), expected);
        const std::string content = Contents(Files.Path(name));
        switch (c.Written) {
        case TWritten::Csv: EXPECT_EQ(content.rfind(Bom + "Timestamp,", 0), 0u) << content; break;
        case TWritten::Kml:
            EXPECT_EQ(content.rfind(Bom + "<?xml", 0), 0u) << content;
            EXPECT_NE(content.find("20.00000000,10.01000023,100.00"), std::string::npos) << content;
            break;
        default: {
            TSessionList back;
            EXPECT_TRUE(ParseLogFile(Files.Path(name).toStdString(), &back, {}, nullptr).Ok);
            EXPECT_EQ(back.size(), 1u);
        }
        }
        QFile::remove(Files.Path(name));
    }
}
