// The command line, the checks before a file is opened, and the version text.
#include "app/appversion.h"
#include "app/commandline.h"
#include "app/splash.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Files that exist for these cases.
bool Exists(const QString& name)
{
    // The names match exactly and case matters, so "B.tlm" does not exist while "b.TLM" does;
    // "-nostorex" and "/reset.tlm" exist so that arguments that look like switches can be picked
    // as files.
    static const QSet<QString> files = {QStringLiteral("a.tlm"), QStringLiteral("b.TLM"), QStringLiteral("/x/c.tlm"),
                                        QStringLiteral("notes.csv"), QStringLiteral("/reset.tlm"),
                                        QStringLiteral("-nostorex")};
    return files.contains(name);
}

}  // namespace

TEST(CommandLine, Cases)
{
    struct Case {
        QStringList args;
        bool reset;
        bool noStore;
        QString file;
    };
    // A switch is "/" or "-" followed by the whole word in any letter case. Any other argument
    // counts as a file only if Exists accepts it, and the last one that exists wins; FileName
    // stays empty when none does.
    const Case cases[] = {
        {{}, false, false, {}},
        {{"/reset"}, true, false, {}},
        {{"-RESET"}, true, false, {}},
        {{"/NoStore"}, false, true, {}},
        {{"-nostore"}, false, true, {}},
        {{"a.tlm"}, false, false, "a.tlm"},
        {{"a.tlm", "/reset"}, true, false, "a.tlm"},            // switches anywhere
        {{"/reset", "a.tlm", "-NOSTORE"}, true, true, "a.tlm"},
        {{"a.tlm", "/x/c.tlm"}, false, false, "/x/c.tlm"},      // the last existing file wins
        {{"/x/c.tlm", "missing.tlm"}, false, false, "/x/c.tlm"},  // a missing file is ignored
        {{"missing.tlm"}, false, false, {}},
        {{"B.tlm"}, false, false, {}},                          // file names are taken unchanged
        {{"b.TLM"}, false, false, "b.TLM"},
        {{"notes.csv"}, false, false, "notes.csv"},             // the extension is checked when opening
        {{"/resetx"}, false, false, {}},                        // a switch with more characters is a name
        {{"-nostorex"}, false, false, "-nostorex"},
        {{"/reset.tlm"}, false, false, "/reset.tlm"},
    };
    for (const Case& c : cases) {
        // Tags each failure with the case's joined arguments.
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // Exists is passed in, so parsing never checks the disk.
        TCommandLine r = ParseCommandLine(c.args, Exists);
        EXPECT_EQ(r.Reset, c.reset);
        EXPECT_EQ(r.NoStore, c.noStore);
        EXPECT_EQ(r.FileName, c.file);
    }
}

TEST(OpenFileChecks, CasesAndTexts)
{
    struct Case {
        QString name;
        TOpenFileCheck check;
        const char* text;
    };
    // The checks run in this order: empty name, then an extension that is not .tlm in any case,
    // taken from the last dot of the final path part, then a missing file. So "missing.csv"
    // reports the format, not that it is missing.
    const Case cases[] = {
        {"", TOpenFileCheck::InvalidName, "Invalid file name"},
        {"notes.csv", TOpenFileCheck::UnsupportedFormat, "Unsupported file format."},
        {"a", TOpenFileCheck::UnsupportedFormat, "Unsupported file format."},      // no extension
        {"/x.tlm/a", TOpenFileCheck::UnsupportedFormat, "Unsupported file format."},  // a dot in a folder
        {"a.tlm.csv", TOpenFileCheck::UnsupportedFormat, "Unsupported file format."},
        {"missing.tlm", TOpenFileCheck::NotFound, "File not found."},
        {"missing.csv", TOpenFileCheck::UnsupportedFormat, "Unsupported file format."},  // extension first
        {"a.tlm", TOpenFileCheck::Ok, ""},
        {"b.TLM", TOpenFileCheck::Ok, ""},  // any letter case
        {"/x/c.tlm", TOpenFileCheck::Ok, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TOpenFileCheck check = CheckOpenFileName(c.name, Exists);
        EXPECT_EQ(check, c.check);
        // The Ok result maps to an empty text.
        EXPECT_EQ(OpenFileCheckText(check), QString::fromLatin1(c.text));
    }
}

TEST(OpenFileChecks, FileNameParts)
{
    // The extension comes from the last dot of the last path part and keeps its case; a dot in a
    // folder name is ignored, and a bare ".tlm" counts as an extension.
    EXPECT_EQ(ExtractFileExt("/a/b.c/log.TLM"), ".TLM");
    EXPECT_EQ(ExtractFileExt("/a/b.c/log"), "");
    EXPECT_EQ(ExtractFileExt(".tlm"), ".tlm");
    EXPECT_EQ(ExtractFileName("/a/b.c/log.tlm"), "log.tlm");
    EXPECT_EQ(ExtractFileName("log.tlm"), "log.tlm");
}

TEST(OpenFileChecks, FileExistsFollowsLinksAndRefusesFolders)
{
    // On Linux /proc/self/exe is a symbolic link to the running test binary, so a linked file
    // counts as existing; /tmp is a folder and does not.
    EXPECT_TRUE(FileExists(QStringLiteral("/proc/self/exe")));
    EXPECT_FALSE(FileExists(QStringLiteral("/tmp")));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(QStringLiteral("/no/such/file.tlm")));
}

TEST(AppVersion, FourDottedNumbersShownOnTheSplash)
{
    const QString version = GetAppVersion();
    // The version must be exactly four dot-separated decimal numbers.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        << version.toStdString();
    TfmSplash splash;
    auto* label = splash.findChild<QLabel*>(QStringLiteral("laVersion"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), version);
    EXPECT_EQ(splash.size(), QSize(644, 350));
    // The file name and progress widgets are looked up by object name and must start hidden.
    for (const char* hidden : {"laFileNameCaption", "laFileName", "ProgressBar"}) {
        auto* w = splash.findChild<QWidget*>(QLatin1String(hidden));
        ASSERT_NE(w, nullptr) << hidden;
        EXPECT_TRUE(w->isHidden()) << hidden << " is hidden until a load uses it";
    }
}
