// The notice about a settings file the program could not use as it was: shown once, saying what became
// of the file.
#include "app/settingsnotice.h"
#include "apptestutil.h"
#include "platform/filesettingsstore.h"

#include <QFile>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

// One case of the table below: a label for the trace, what to place at the settings path before
// the store opens it, the texts the single warning must hold, and whether the damaged file's new
// name must be quoted too.
struct TNoticeCase {
    const char* What;
    std::function<void(const std::string&)> Make;  // puts something at the settings file's name
    std::vector<const char*> Says;                 // texts the one notice holds; empty: no notice
    bool NamesCopy;                                // whether it names the damaged file's new name
};

// Binary mode writes the text byte for byte. The stream is a temporary, so it is flushed and
// closed before the store reads the file.
void Put(const std::string& name, const std::string& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

TEST(SettingsFileNotice, TellsOnceWhatBecameOfTheFile)
{
    // Only the first two cases must give no notice. A partly damaged file keeps what could be
    // read, and a wholly damaged file or a pipe is reset. A link that points at itself cannot be
    // read, so later changes are not saved and no copy is named.
    const TNoticeCase cases[] = {
        {"no file yet", [](const std::string&) {}, {}, false},
        {"a sound file", [](const std::string& f) { Put(f, "# quorlin settings 1\n[k]\ni v=1\n"); }, {}, false},
        {"damaged in part", [](const std::string& f) { Put(f, "# quorlin settings 1\n[k]\ni v=1\ni bad\n"); },
         {"is damaged (line 4: malformed value)", "The settings that could be read were kept"}, true},
        {"damaged whole", [](const std::string& f) { Put(f, "hello\n"); },
         {"is damaged", "The settings were reset to their defaults."}, true},
        {"a pipe", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         {"is not a regular file", "The settings were reset to their defaults."}, true},
        {"a loop of links", [](const std::string& f) { fs::create_symlink(fs::path(f).filename(), f); },
         {"cannot be read", "settings changed now are not saved"}, false},
    };
    for (const TNoticeCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case gets a fresh temporary directory, so a file, pipe or link left by one case
        // never meets the next.
        QTemporaryDir dir;
        // encodeName gives the path in its local 8-bit form, the same bytes that mkfifo, the link
        // and the store use.
        const std::string fileName = QFile::encodeName(dir.filePath(QStringLiteral("settings.conf"))).toStdString();
        c.Make(fileName);
        TFileSettingsStore store(fileName);
        TRecordingMessages messages;
        // The store has already read the file when it was built, so the notice reports what that
        // reading found.
        TellSettingsFileProblem(store, messages);
        if (c.Says.empty()) {
            EXPECT_TRUE(messages.Log.empty());
            continue;
        }
        ASSERT_EQ(messages.Log.size(), 1u);
        const TMessage& m = messages.Log[0];
        EXPECT_EQ(m.Kind, "warning");
        // Every notice names the settings file in double quotes, whatever the case.
        EXPECT_TRUE(m.Text.contains(QString::fromStdString("\"" + fileName + "\""))) << m.Text.toStdString();
        for (const char* text : c.Says)
            EXPECT_TRUE(m.Text.contains(QString::fromUtf8(text))) << m.Text.toStdString();
        // The ASSERT ends the case if the store recorded no new name for the damaged file. The
        // notice must then quote that name as well.
        if (c.NamesCopy) {
            ASSERT_FALSE(store.DamagedCopy().empty());
            EXPECT_TRUE(m.Text.contains(QString::fromStdString("\"" + store.DamagedCopy() + "\"")))
                << m.Text.toStdString();
        }
    }
}

}  // namespace
