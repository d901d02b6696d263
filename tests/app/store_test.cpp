// Start-up against the program's real stores: the settings file under $XDG_CONFIG_HOME and the
// file-type registration under $XDG_DATA_HOME, both in temporary folders.
#include "app/appsettings.h"
#include "app/pagedefs.h"
#include "app/qtservices.h"
#include "apptestutil.h"
#include "platform/fileassoc.h"
#include "platform/filesettingsstore.h"

#include <QFile>

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// The keys every start writes below the settings key, storage off or not: the default captions, a
// (default) width key per sensor list, and the window placement written at shut-down.
std::vector<std::string> StartUpKeys()
{
    // The tests compare this vector with the store's key list as a whole, so order matters: the
    // captions key, the placement key and one key per page's ListName, sorted without regard to
    // case.
    std::vector<std::string> keys = {"default", "fmMain"};
    for (const TPageDef& p : PageDefs)
        keys.push_back(p.ListName);
    // Takes the string by value and folds each char through unsigned char, because std::tolower on
    // a negative char is undefined.
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Comparing lowered copies keeps case from deciding the order: plainly "Z" < "a", but lowered
    // "z" > "a"; "default" and "fmMain" compare as "default" < "fmmain".
    std::sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    return keys;
}

// Root as a std::string, so subkeys can be built as Root + "\\Name".
const std::string Root(SettingsKey);

class RealStores : public ::testing::Test {
protected:
    // Members are built in declaration order, so FDir exists before its paths are handed to
    // FConfig and FData; declaring FDir after them would read it before it is built.
    RealStores()
        : FConfig("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("config")))),
          FData("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("data"))))
    {
    }

    // One run of the program's main window on the settings file, from start to shut-down.
    void Run(const QStringList& arguments, const std::function<void(TfmMain&)>& during = {})
    {
        // The default file name is asked for at each run, so it follows the XDG_CONFIG_HOME set up
        // in the fixture.
        TFileSettingsStore store(TFileSettingsStore::DefaultFileName());
        ASSERT_TRUE(store.LoadError().empty()) << store.LoadError();
        {
            // The inner scope ends the window before Flush, so whatever shut-down writes is
            // already in the store when the file is written.
            TMainServices services{store, Messages, FileDialogs, FileTypes};
            TfmMain w(services, arguments);
            if (during)
                during(w);
        }
        // An ASSERT in this void helper returns only from Run; callers carry on after a failed
        // flush.
        ASSERT_TRUE(store.Flush()) << store.FlushError();
    }

    // A fresh look at the settings file.
    std::unique_ptr<TFileSettingsStore> Reread()
    {
        return std::make_unique<TFileSettingsStore>(TFileSettingsStore::DefaultFileName());
    }

    // OpenKey with false does not create the key, so a missing key gives an empty list rather than
    // an error.
    static std::vector<std::string> ValueNames(TSettingsStore& store, const std::string& key)
    {
        if (!store.OpenKey(key, false))
            return {};
        std::vector<std::string> names = store.GetValueNames();
        store.CloseKey();
        return names;
    }
    static std::vector<std::string> KeyNames(TSettingsStore& store, const std::string& key)
    {
        if (!store.OpenKey(key, false))
            return {};
        std::vector<std::string> names = store.GetKeyNames();
        store.CloseKey();
        return names;
    }

    QTemporaryDir FDir;
    TEnvOverride FConfig;
    TEnvOverride FData;
    TRecordingMessages Messages;
    TScriptedFileDialog FileDialogs;
    TRecordingRegistrar FileTypes;
};

}  // namespace

// A first run changes two settings and the window size; a second run on the same file must read
// all three back.
TEST_F(RealStores, SettingsSurviveARestart)
{
    Run({}, [](TfmMain& w) {
        w.Settings().TempUnits = tuFahrenheit;
        w.Settings().DoNotAsk = true;
        w.resize(800, 640);
    });
    EXPECT_TRUE(QFile::exists(QString::fromStdString(TFileSettingsStore::DefaultFileName())));
    Run({}, [](TfmMain& w) {
        EXPECT_EQ(w.Settings().TempUnits, tuFahrenheit);
        EXPECT_TRUE(w.Settings().DoNotAsk);
        EXPECT_EQ(w.size(), QSize(800, 640));
    });
}

TEST_F(RealStores, ResetDeletesEverythingAndWritesTheDefaultsAgain)
{
    Run({}, [](TfmMain& w) { w.Settings().TempUnits = tuFahrenheit; });
    {
        TFileSettingsStore store(TFileSettingsStore::DefaultFileName());
        // Extra entries the reset must remove: warnings under "Ext" and a GraphZoom subkey below
        // the root.
        TModelSettings::SaveWarnings(store, "Ext", {1, 2, 3, 4, 5, 6, 7, true});
        ASSERT_TRUE(store.OpenKey(Root + "\\GraphZoom", true));
        store.WriteInteger("X", 1);
        store.CloseKey();
        ASSERT_TRUE(store.Flush());
    }
    // After "/reset" the root holds only the start-up keys and 14 values, with TempUnits back at 0
    // (Celsius).
    Run({QStringLiteral("/reset")}, [](TfmMain& w) { EXPECT_EQ(w.Settings().TempUnits, tuCelcius); });
    auto store = Reread();
    EXPECT_EQ(KeyNames(*store, Root), StartUpKeys());
    EXPECT_EQ(ValueNames(*store, Root).size(), 14u);
    ASSERT_TRUE(store->OpenKey(Root, false));
    EXPECT_EQ(store->ReadInteger("TempUnits"), 0);
    store->CloseKey();
}

TEST_F(RealStores, ResetWithStorageOffKeepsStorageOffForLaterStarts)
{
    Run({}, [](TfmMain& w) { w.Settings().TempUnits = tuFahrenheit; });
    // Both switch forms are accepted here, "-reset" and "/nostore"; with storage off the root
    // keeps a single value, NoStore.
    Run({QStringLiteral("-reset"), QStringLiteral("/nostore")});
    {
        auto store = Reread();
        EXPECT_EQ(ValueNames(*store, Root), std::vector<std::string>{"NoStore"});
        EXPECT_EQ(KeyNames(*store, Root), StartUpKeys()) << "the placement, captions and widths are still written";
    }
    // Cleared so that the check below sees only the third run's registration.
    FileTypes.Calls.clear();
    Run({}, [](TfmMain& w) {
        EXPECT_TRUE(w.Settings().NoStore);
        w.Settings().TempUnits = tuFahrenheit;
    });
    // One registration, with true: a start with storage off still registers the file type, in the
    // /nostore form tested below.
    EXPECT_EQ(FileTypes.Calls, std::vector<bool>{true});
    auto store = Reread();
    EXPECT_EQ(ValueNames(*store, Root), std::vector<std::string>{"NoStore"}) << "nothing written with storage off";

    // A reset without the switch ends it.
    Run({QStringLiteral("/reset")});
    // A reset without /nostore drops NoStore, so this run stores settings again.
    Run({}, [](TfmMain& w) { EXPECT_FALSE(w.Settings().NoStore); });
}

TEST_F(RealStores, RegistrationFilesInTheDataFolder)
{
    const QString data = FDir.filePath(QStringLiteral("data"));
    const std::string exe = CurrentExecutablePath();
    ASSERT_FALSE(exe.empty());
    TDesktopFileTypeRegistrar registrar;

    // With false, Exec holds the quoted executable path followed by %f and no switch.
    registrar.Register(false);
    QFile mime(data + QLatin1String("/") + QLatin1String(MimePackageFile.data(), MimePackageFile.size()));
    QFile desktop(data + QLatin1String("/") + QLatin1String(DesktopEntryFile.data(), DesktopEntryFile.size()));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QByteArray mimeText = mime.readAll();
    EXPECT_TRUE(mimeText.contains("<comment>Velmoran Telemetry Log Files</comment>"));
    EXPECT_TRUE(mimeText.contains("<glob pattern=\"*.tlm\"/>"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    EXPECT_TRUE(desktop.readAll().contains(QByteArray("\nExec=\"" + QByteArray::fromStdString(exe) + "\" %f\n")));
    desktop.close();

    // With true, /nostore goes before %f, so a file opened from the desktop starts with storage
    // off.
    registrar.Register(true);  // rewritten at every start
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        desktop.readAll().contains(QByteArray("\nExec=\"" + QByteArray::fromStdString(exe) + "\" /nostore %f\n")));
}

TEST_F(RealStores, ADamagedSettingsFileIsKeptAndWhatCanBeReadStays)
{
    const std::string fileName = TFileSettingsStore::DefaultFileName();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(fileName).section(QLatin1Char('/'), 0, -2)));
    // A valid header and root section, one integer line that parses and one with no "=" that
    // cannot.
    const std::string damaged = "# quorlin settings 1\r\n[" + Root + "]\r\ni TempUnits=1\r\ni LengthUnits\r\n";
    {
        QFile f(QString::fromStdString(fileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged.data(), static_cast<qint64>(damaged.size()));
    }
    std::string copy;
    {
        TFileSettingsStore store(fileName);
        // SetAside: the file is kept aside as DamagedCopy, compared byte for byte with the
        // original text below.
        ASSERT_EQ(store.State(), TSettingsFileState::SetAside);
        copy = store.DamagedCopy();
        {
            TMainServices services{store, Messages, FileDialogs, FileTypes};
            TfmMain w(services, {});
            EXPECT_EQ(w.Settings().TempUnits, tuFahrenheit);  // the line that could be read
            EXPECT_EQ(w.Settings().LengthUnits, luMetric);    // the one that could not: its default
        }
        // The flush writes a whole new file: reread, it is in state Read with 14 values, and the
        // readable TempUnits 1 is kept.
        ASSERT_TRUE(store.Flush()) << store.FlushError();
    }
    QFile old(QString::fromStdString(copy));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll().toStdString(), damaged);
    auto store = Reread();
    EXPECT_EQ(store->State(), TSettingsFileState::Read);
    EXPECT_EQ(ValueNames(*store, Root).size(), 14u);
    ASSERT_TRUE(store->OpenKey(Root, false));
    EXPECT_EQ(store->ReadInteger("TempUnits"), 1);
}

TEST_F(RealStores, ASettingsFileThatCannotBeReadIsLeftAsItIs)
{
    const std::string fileName = TFileSettingsStore::DefaultFileName();
    const QString folder = QString::fromStdString(fileName).section(QLatin1Char('/'), 0, -2);
    ASSERT_TRUE(QDir().mkpath(folder));
    // A link named settings.conf pointing at itself, resolved in its own folder, so opening it
    // loops and the state is Unreadable.
    ASSERT_TRUE(QFile::link(QStringLiteral("settings.conf"), QString::fromStdString(fileName)));  // a loop
    {
        TFileSettingsStore store(fileName);
        ASSERT_EQ(store.State(), TSettingsFileState::Unreadable);
        TMainServices services{store, Messages, FileDialogs, FileTypes};
        TfmMain w(services, {});
        EXPECT_EQ(w.Settings().TempUnits, tuCelcius);
        w.Settings().TempUnits = tuFahrenheit;
    }
    // Though TempUnits was changed, the link is still there pointing at itself and no other entry
    // appears: nothing written, no copy set aside.
    EXPECT_EQ(QFileInfo(QString::fromStdString(fileName)).symLinkTarget(), QString::fromStdString(fileName));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("settings.conf")});
}
