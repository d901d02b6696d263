// The user guide: where the program finds it, that the build puts it beside the program, and the Docs
// button, which hands it to the desktop's URL handler or says why it cannot.
#include "app/userguide.h"
#include "windowtest.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace apptest;
using namespace windowtest;

namespace {

// The installed data folder, relative to the folder above bin.
const QString InstalledFolder = QStringLiteral("share/quorlin");

// Creates any missing parent folders, then writes a minimal page. A failed ASSERT here only
// returns from this helper, not from the test.
void WriteGuide(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><title>guide</title></html>");
}

}  // namespace

TEST(UserGuide, BesideTheProgramOrInTheInstalledDataFolder)
{
    struct TCase {
        const char* what;
        bool beside, installed, folderNamedLikeIt;
        // An empty string means no guide should be found.
        const char* found;  // relative to the top folder; empty when none
    } cases[] = {
        {"beside the program", true, false, false, "bin/userguide.html"},
        {"installed", false, true, false, "share/quorlin/userguide.html"},
        {"both: the one beside wins", true, true, false, "bin/userguide.html"},
        {"neither", false, false, false, ""},
        {"a folder of that name is no guide", false, false, true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own fresh temporary tree, removed when the case ends.
        QTemporaryDir top;
        QDir dir(top.path());
        dir.mkpath(QStringLiteral("bin"));
        if (c.beside)
            WriteGuide(dir.filePath(QStringLiteral("bin/userguide.html")));
        if (c.installed)
            WriteGuide(dir.filePath(InstalledFolder + QStringLiteral("/userguide.html")));
        if (c.folderNamedLikeIt)
            dir.mkpath(QStringLiteral("bin/userguide.html"));
        // Looks beside the given program folder first, then in the installed folder under its
        // parent. A folder named userguide.html must not count as the guide.
        const QString found = FindUserGuide(dir.filePath(QStringLiteral("bin")));
        // The expected path goes through cleanPath before the comparison.
        EXPECT_EQ(found, *c.found ? QDir::cleanPath(dir.filePath(QLatin1String(c.found))) : QString());
    }
}

TEST(UserGuide, TheBuildPutsItBesideTheProgram)
{
    // QUORLIN_PROGRAM_FOLDER is a macro the build defines with the program's folder.
    const QString guide = FindUserGuide(QStringLiteral(QUORLIN_PROGRAM_FOLDER));
    ASSERT_FALSE(guide.isEmpty()) << QUORLIN_PROGRAM_FOLDER;
    EXPECT_EQ(QFileInfo(guide).absolutePath(), QDir::cleanPath(QStringLiteral(QUORLIN_PROGRAM_FOLDER)));
    QFile file(guide);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The buttons it explains are the window's.
    for (const char* part : {"<title>quorlin user guide</title>", "Offsets", "Batt Info", "GPS Settings", "Docs"})
        EXPECT_TRUE(text.contains(part)) << part;
}

namespace {

class DocsButton : public Window {
protected:
    // Finds the button by object name on each call; the result is null if no such button exists.
    QPushButton* Docs() { return Find<QPushButton>("btDocs"); }
    QTemporaryDir Program;
};

}  // namespace

TEST_F(DocsButton, OpensTheGuideBesideTheProgram)
{
    const QString guide = QDir(Program.path()).filePath(QStringLiteral("userguide.html"));
    WriteGuide(guide);
    // The program folder is set before Open so the window looks for the guide in the temporary
    // folder.
    Services.ProgramFolder = Program.path();
    Open(MakeLog(1, 2));
    ASSERT_NE(Docs(), nullptr);
    EXPECT_EQ(Docs()->text(), QStringLiteral("Docs"));
    EXPECT_TRUE(Docs()->toolTip().isEmpty());
    EXPECT_TRUE(Docs()->isEnabled());
    Docs()->click();
    // One click hands over exactly one local-file URL of the cleaned path, and shows no message.
    EXPECT_EQ(Services.Urls.Opened, std::vector<QUrl>{QUrl::fromLocalFile(QDir::cleanPath(guide))});
    EXPECT_TRUE(Services.Urls.Opened.front().isLocalFile());
    EXPECT_TRUE(Services.Messages.Log.empty());
}

TEST_F(DocsButton, SaysWhyWhenTheGuideCannotBeShown)
{
    Services.ProgramFolder = Program.path();
    Open(MakeLog(1, 2));
    // With no guide, no URL is handed over; a single warning names the missing file.
    Docs()->click();
    EXPECT_TRUE(Services.Urls.Opened.empty());
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    EXPECT_EQ(Services.Messages.Log[0].Kind, "warning");
    EXPECT_TRUE(Services.Messages.Log[0].Text.contains(QStringLiteral("userguide.html")));

    // There, but no handler takes it.
    WriteGuide(QDir(Program.path()).filePath(QStringLiteral("userguide.html")));
    // Answer false makes the URL service report failure. The attempt is still recorded, which is
    // why Opened grows to one, and a second warning follows.
    Services.Urls.Answer = false;
    Docs()->click();
    EXPECT_EQ(Services.Urls.Opened.size(), 1u);
    ASSERT_EQ(Services.Messages.Log.size(), 2u);
    EXPECT_EQ(Services.Messages.Log[1].Kind, "warning");
    EXPECT_TRUE(Services.Messages.Log[1].Text.contains(QStringLiteral("could not be opened")));
}
