// The settings dialog: the checks of the model page's edits, the take-over of the chosen values with
// exactly the follow-ups each change calls for, the dialog's enabling rules and filling, and the Settings
// button of the main window.
#include "app/settingsdialog.h"
#include "app/settingstakeover.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using apptest::SessionsList;
using apptest::TMessage;
using apptest::TModalAnswer;
using apptest::TRecordingMessages;

namespace {

// Records each follow-up by name in the order it is called, so tests compare whole call sequences,
// order included.
class TRecordingFollowUps final : public ISettingsFollowUps {
public:
    void UpdateSessionDurations() override { Calls.push_back("UpdateSessionDurations"); }
    void UpdateTempCaptions() override { Calls.push_back("UpdateTempCaptions"); }
    void UpdateLengthCaptions() override { Calls.push_back("UpdateLengthCaptions"); }
    void AskSaveSession() override { Calls.push_back("AskSaveSession"); }
    void OpenFile() override { Calls.push_back("OpenFile"); }
    void LoadFile() override { Calls.push_back("LoadFile"); }
    void RefreshSession() override { Calls.push_back("RefreshSession"); }
    std::vector<std::string> Calls;
};

using TCalls = std::vector<std::string>;

TAppSettings Defaults()
{
    TAppSettings s;
    // Starts from the defaults that SetDefaultSettings gives, so each case changes only what it
    // names.
    s.SetDefaultSettings();
    return s;
}

TModelValues StoredModel()
{
    TModelValues m;
    // The warnings switched off and the time gap off at 44: the model values each take-over case
    // starts from.
    m.Warnings = {75, 75, 75, 75, 500, 20, 1, false};
    m.TimeGap = {false, 44};
    return m;
}

// An empty std::function stands for "no change"; the test runs only those that are set.
struct TTakeOverCase {
    const char* Name;
    std::function<void(TAppSettings&)> Old;     // the settings before (from the defaults)
    std::function<void(TAppSettings&)> Chosen;  // what the dialog chose (from the old settings)
    std::function<void(TModelValues&)> ChosenModel;
    TCalls Expected;  // with a file loaded and a row selected
};

const std::vector<TTakeOverCase>& TakeOverCases()
{
    // Read as rules: a name-rule change asks to save and loads the file again; a parser change
    // asks to save and opens the file afresh; unit changes update captions and then refresh; the
    // time zone only updates durations; the smoothing window refreshes only under Smooth.
    // Switching between asking and a fixed parser calls nothing as long as the parser in use stays
    // the same. The expected lists give the order in which the follow-ups run.
    static const std::vector<TTakeOverCase> cases = {
        {"nothing", {}, {}, {}, {}},
        {"column menu", {}, [](TAppSettings& s) { s.UseMenuForColumns = true; }, {}, {}},
        {"name rule", {}, [](TAppSettings& s) { s.FixNameReading = false; }, {}, {"AskSaveSession", "LoadFile"}},
        {"time zone", {}, [](TAppSettings& s) { s.TimeZoneIndex = 16; }, {}, {"UpdateSessionDurations"}},
        {"altimeter zero", {}, [](TAppSettings& s) { s.AltZeroProcessing = azMessage; }, {}, {"RefreshSession"}},
        {"GPS zero", {}, [](TAppSettings& s) { s.GpsAltZeroProcessing = azVirtual; }, {}, {"RefreshSession"}},
        {"vario zero", {}, [](TAppSettings& s) { s.VarioAltZeroProcessing = azVirtual; }, {}, {"RefreshSession"}},
        {"temperature unit", {}, [](TAppSettings& s) { s.TempUnits = tuFahrenheit; }, {},
         {"UpdateTempCaptions", "RefreshSession"}},
        {"length unit", {}, [](TAppSettings& s) { s.LengthUnits = luImperial; }, {},
         {"UpdateLengthCaptions", "RefreshSession"}},
        {"post-processing", {}, [](TAppSettings& s) { s.PostProcessing = ppNone; }, {}, {"RefreshSession"}},
        {"window without smoothing", {}, [](TAppSettings& s) { s.Apperture = 5; }, {}, {}},
        {"window under smoothing", [](TAppSettings& s) { s.PostProcessing = ppSmooth; },
         [](TAppSettings& s) { s.Apperture = 5; }, {}, {"RefreshSession"}},
        {"RX filtering", {}, [](TAppSettings& s) { s.EnableRxFiltering = true; }, {}, {"RefreshSession"}},
        {"ask to the same parser", {}, [](TAppSettings& s) { s.DoNotAsk = true; }, {}, {}},
        {"new to old parser", [](TAppSettings& s) { s.DoNotAsk = true; },
         [](TAppSettings& s) { s.UseNewParser = false; }, {}, {"AskSaveSession", "OpenFile"}},
        {"old parser to ask", [](TAppSettings& s) { s.DoNotAsk = true; s.UseNewParser = false; },
         [](TAppSettings& s) { s.DoNotAsk = false; }, {}, {}},
        {"limits", {}, {}, [](TModelValues& m) { m.Warnings.Holds = 3; }, {"RefreshSession"}},
        {"warnings on", {}, {}, [](TModelValues& m) { m.Warnings.Use = true; }, {"RefreshSession"}},
        {"time gap", {}, {}, [](TModelValues& m) { m.TimeGap.Gap = 100; }, {"RefreshSession"}},
        {"units and time zone", {},
         [](TAppSettings& s) {
             // Several changes at once run their follow-ups in a fixed order: durations,
             // temperature captions, length captions, then a single refresh.
             s.TimeZoneIndex = 3;
             s.TempUnits = tuFahrenheit;
             s.LengthUnits = luImperial;
         },
         {}, {"UpdateSessionDurations", "UpdateTempCaptions", "UpdateLengthCaptions", "RefreshSession"}},
        {"parser wins over a rebuild", [](TAppSettings& s) { s.DoNotAsk = true; },
         [](TAppSettings& s) {
             // With the parser changed too, the caption update still runs but RefreshSession is
             // not called; AskSaveSession and OpenFile follow instead.
             s.UseNewParser = false;
             s.TempUnits = tuFahrenheit;
         },
         {}, {"UpdateTempCaptions", "AskSaveSession", "OpenFile"}},
    };
    return cases;
}

// Every global value of a and b, by stored name, where they differ.
std::vector<std::string> Differences(const TAppSettings& a, const TAppSettings& b)
{
    std::vector<std::string> names;
    // Each stored value has a name and a getter; comparing through them reports every differing
    // value by its stored name.
    for (const TStoredValue<TAppSettings>& v : GlobalSettingsValues)
        if (v.Get(a) != v.Get(b))
            names.emplace_back(v.Name);
    return names;
}

}  // namespace

TEST(SettingsTakeOver, EachChangeTriggersExactlyItsFollowUps)
{
    for (const TTakeOverCase& c : TakeOverCases()) {
        SCOPED_TRACE(c.Name);
        TAppSettings settings = Defaults();
        if (c.Old)
            c.Old(settings);
        TAppSettings chosen = settings;
        if (c.Chosen)
            c.Chosen(chosen);
        TModelValues chosenModel = StoredModel();
        if (c.ChosenModel)
            c.ChosenModel(chosenModel);
        TModelSettings model;
        model.Warnings = StoredModel().Warnings;
        model.TimeGap = StoredModel().TimeGap;
        TMemorySettingsStore store;

        // Takes over the chosen values into settings and model and returns which kinds of change
        // happened, which RunSettingsFollowUps then turns into calls.
        const TSettingsChanges changes =
            TakeOverSettings(settings, chosen, model, TChosenModel{"Glider", chosenModel}, store);
        // After the take-over the settings match the chosen ones in every stored value and in
        // DoNotAsk, and the model holds the chosen warnings and time gap.
        EXPECT_EQ(Differences(settings, chosen), std::vector<std::string>{});
        EXPECT_EQ(settings.DoNotAsk, chosen.DoNotAsk);
        EXPECT_EQ(model.Warnings, chosenModel.Warnings);
        EXPECT_EQ(model.TimeGap, chosenModel.TimeGap);

        TRecordingFollowUps followUps;
        // Both flags set, a file loaded and a row selected, so every follow-up a change calls for
        // can run.
        RunSettingsFollowUps(changes, true, true, followUps);
        EXPECT_EQ(followUps.Calls, c.Expected);
    }
}

TEST(SettingsTakeOver, WithoutAFileOrARowNothingIsReadOrRebuilt)
{
    TAppSettings settings = Defaults();
    settings.DoNotAsk = true;
    TAppSettings chosen = settings;
    // From DoNotAsk with the new parser to the old parser: a parser change, as in the cases above.
    chosen.UseNewParser = false;
    chosen.FixNameReading = false;
    chosen.PostProcessing = ppPeak;
    TModelSettings model;
    TMemorySettingsStore store;
    // No model chosen, so only global values are taken over.
    const TSettingsChanges changes = TakeOverSettings(settings, chosen, model, std::nullopt, store);
    EXPECT_TRUE(changes.Parser);
    EXPECT_TRUE(changes.NameRule);
    EXPECT_TRUE(changes.Rebuild);

    TRecordingFollowUps noFile;
    RunSettingsFollowUps(changes, false, false, noFile);
    // Without a file nothing runs, although all three changes were reported.
    EXPECT_EQ(noFile.Calls, TCalls{});
    // A file loaded but no row selected: the name rule and parser still read it again.
    TRecordingFollowUps noRow;
    RunSettingsFollowUps(changes, true, false, noRow);
    // RefreshSession needs a selected row and is left out; with both the parser and the name rule
    // changed, one AskSaveSession and OpenFile cover both.
    EXPECT_EQ(noRow.Calls, (TCalls{"AskSaveSession", "OpenFile"}));
}

TEST(SettingsTakeOver, ModelKeysAreWrittenOnlyWhenChangedAlsoWithStorageOff)
{
    struct TCase {
        const char* Name;
        std::function<void(TModelValues&)> Change;
        bool WarningsWritten;
        bool TimeGapWritten;
    };
    const TCase cases[] = {
        {"unchanged", [](TModelValues&) {}, false, false},
        {"a limit", [](TModelValues& m) { m.Warnings.Frames = 7; }, true, false},
        {"the gap switched off", [](TModelValues& m) { m.TimeGap.Enabled = false; }, false, true},
        {"both", [](TModelValues& m) { m.Warnings.Use = true; m.TimeGap.Gap = 9; }, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAppSettings settings = Defaults();
        // Storage switched off; the model keys below are still written when they change.
        settings.NoStore = true;
        TModelSettings model;
        model.Warnings = StoredModel().Warnings;
        // The gap starts switched on at 44, so switching it off counts as a change.
        model.TimeGap = {true, 44};
        TModelValues chosen{model.Warnings, model.TimeGap};
        c.Change(chosen);
        TMemorySettingsStore store;
        // The same settings are passed as old and chosen, so only the model values can differ.
        TakeOverSettings(settings, settings, model, TChosenModel{"Glider", chosen}, store);

        // Each key is written only when its own part changed: a changed limit writes the warnings,
        // not the time gap.
        EXPECT_EQ(store.KeyExists(ModelKeyPath("Glider", WarningsKey.Key)), c.WarningsWritten);
        EXPECT_EQ(store.KeyExists(ModelKeyPath("Glider", TimeGapKey.Key)), c.TimeGapWritten);
        TModelSettings read;
        read.LoadWarnings(store, "Glider");
        read.LoadTimeGap(store, "Glider");
        // Read back from the store, a written key gives exactly the chosen values.
        if (c.WarningsWritten) {
            EXPECT_EQ(read.Warnings, chosen.Warnings);
        }
        if (c.TimeGapWritten) {
            EXPECT_EQ(read.TimeGap, chosen.TimeGap);
        }
        // The global values wait for shut-down.
        EXPECT_FALSE(store.ValueExists("TempUnits"));
    }
}

TEST(SettingsTakeOver, EachEditIsCheckedAndNamedInItsMessage)
{
    struct TCase {
        const char* Edit;
        QString Text;
        QString Label;
    };
    // Each bad text breaks one rule: empty, not a number, negative, one past 65535, larger still,
    // a decimal, a number too long for any integer, and a trailing unit.
    const TCase bad[] = {
        {"edAFade", QString(), QStringLiteral("A fade")},
        {"edBFade", QStringLiteral("abc"), QStringLiteral("B fade")},
        {"edRFade", QStringLiteral("-1"), QStringLiteral("R fade")},
        {"edLFade", QStringLiteral("65536"), QStringLiteral("L fade")},
        {"edTotalFades", QStringLiteral("70000"), QStringLiteral("Total fades")},
        {"edFrameLoss", QStringLiteral("1.5"), QStringLiteral("Frame loss")},
        {"edHolds", QStringLiteral("99999999999999999999"), QStringLiteral("Holds")},
        {"edTimegap", QStringLiteral("44ms"), QStringLiteral("Time gap")},
    };
    for (const TCase& c : bad) {
        SCOPED_TRACE(c.Edit);
        TModelTexts texts;
        // Every other field gets a valid 1, so the only error is in the edit under test.
        texts.Limits.fill(QStringLiteral("1"));
        texts.TimeGap = QStringLiteral("1");
        for (size_t i = 0; i < LimitFields().size(); ++i)
            if (std::string(LimitFields()[i].Edit) == c.Edit)
                texts.Limits[i] = c.Text;
        if (std::string(c.Edit) == "edTimegap")
            texts.TimeGap = c.Text;
        const TModelTextsCheck check = CheckModelTexts(texts);
        ASSERT_TRUE(check.Error.has_value());
        // The message names the edit's label, and FailedEdit names the edit itself so the dialog
        // can focus it.
        EXPECT_TRUE(check.Error->contains(c.Label)) << check.Error->toStdString();
        EXPECT_EQ(std::string(check.FailedEdit), c.Edit);
    }
    TModelTexts good;
    // Spaces around the number are accepted and 65535 is still valid as a limit; 0 is a valid gap.
    good.Limits.fill(QStringLiteral(" 65535 "));
    good.TimeGap = QStringLiteral("0");
    EXPECT_FALSE(CheckModelTexts(good).Error.has_value());
}

TEST(SettingsTakeOver, EachLimitEditFillsItsOwnValue)
{
    const std::pair<const char*, uint16_t TRxWarnings::*> expected[] = {
        {"edAFade", &TRxWarnings::A},          {"edBFade", &TRxWarnings::B},
        {"edRFade", &TRxWarnings::R},          {"edLFade", &TRxWarnings::L},
        {"edTotalFades", &TRxWarnings::Fades}, {"edFrameLoss", &TRxWarnings::Frames},
        {"edHolds", &TRxWarnings::Holds},
    };
    TModelTexts texts;
    // A distinct value per position, 100 plus the index, shows which field each edit's text lands
    // in.
    for (size_t i = 0; i < LimitFields().size(); ++i)
        texts.Limits[i] = QString::number(100 + i);
    texts.TimeGap = QStringLiteral("7");
    const TModelTextsCheck check = CheckModelTexts(texts);
    ASSERT_FALSE(check.Error.has_value());
    for (const auto& [edit, member] : expected) {
        SCOPED_TRACE(edit);
        // Starts one past the end, so an edit missing from LimitFields fails the assertion below.
        size_t index = LimitFields().size();
        for (size_t i = 0; i < LimitFields().size(); ++i)
            if (std::string(LimitFields()[i].Edit) == edit)
                index = i;
        ASSERT_LT(index, LimitFields().size());
        // If edHolds sat at index 6, for example, Holds would have to read 106.
        EXPECT_EQ(check.Values.Warnings.*member, 100 + index);
    }
    EXPECT_EQ(check.Values.TimeGap.Gap, 7);
}

// --- The dialog ------------------------------------------------------------------------------------

class SettingsDialog : public ::testing::Test {
protected:
    template <class T>
    T* Find(const char* name)
    {
        // Looks the child up by object name and records a failure naming it when it is absent.
        T* w = Dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A click as the user's (on wide rows the middle of a check box may lie beyond its text).
    void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
    void Type(const char* edit, const QString& text)
    {
        // Clears the edit with the Delete key and types the text key by key, so handlers that
        // react to typed input run; an empty text leaves the edit empty.
        QLineEdit* e = Find<QLineEdit>(edit);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    void ShowWith(const TAppSettings& settings, const std::optional<TModelValues>& model = std::nullopt)
    {
        // Settings first, then the optional model, then show; without a model no model page is
        // filled.
        Dialog.SetSettings(settings);
        if (model)
            Dialog.SetModel(QStringLiteral("Glider"), *model);
        Dialog.show();
    }

    // Declared before Dialog, which takes it by reference; members are initialised in declaration
    // order.
    TRecordingMessages Messages;
    TfmSettings Dialog{Messages};
};

TEST_F(SettingsDialog, EnablingRulesFollowThePostProcessingMode)
{
    struct TCase {
        TPostprocessing Mode;
        bool Window;
        bool RxFiltering;
        bool TimeGap;
    };
    const TCase cases[] = {
        {ppNone, false, false, true},
        {ppFilter, false, false, false},
        {ppPeak, false, true, false},
        {ppSmooth, true, true, false},
    };
    TModelValues model = StoredModel();
    model.TimeGap.Enabled = true;
    TAppSettings settings = Defaults();
    settings.PostProcessing = ppNone;
    ShowWith(settings, model);
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        // Back to "None" and the gap checked, then the mode.
        Find<QComboBox>("cbPostProcessing")->setCurrentIndex(ppNone);
        Find<QCheckBox>("cbTimegap")->setChecked(true);
        // Leaving None disables the time gap and also unchecks it, which is why each case first
        // returns to None and checks the box.
        Find<QComboBox>("cbPostProcessing")->setCurrentIndex(c.Mode);
        EXPECT_EQ(Find<QLabel>("laApperture")->isEnabled(), c.Window);
        EXPECT_EQ(Find<QSlider>("tbApperture")->isEnabled(), c.Window);
        EXPECT_EQ(Find<QCheckBox>("cbEnabledRxFiltering")->isEnabled(), c.RxFiltering);
        EXPECT_EQ(Find<QCheckBox>("cbTimegap")->isEnabled(), c.TimeGap);
        // The time gap stays checked only in None; every other mode unchecks it.
        EXPECT_EQ(Find<QCheckBox>("cbTimegap")->isChecked(), c.TimeGap);
        EXPECT_EQ(Find<QLineEdit>("edTimegap")->isEnabled(), c.TimeGap);
        EXPECT_EQ(Find<QLabel>("laMs")->isEnabled(), c.TimeGap);
    }
}

TEST_F(SettingsDialog, TheTwoWarningsExcludeEachOther)
{
    TModelValues model = StoredModel();
    model.Warnings.Use = true;
    model.TimeGap.Enabled = true;
    TAppSettings settings = Defaults();
    settings.PostProcessing = ppNone;
    ShowWith(settings, model);
    // Both stored on: only the time gap shows checked.
    EXPECT_TRUE(Find<QCheckBox>("cbTimegap")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("cbUse")->isChecked());
    // While the time gap shows checked, the limit edits are disabled.
    for (const TModelNumberField& f : LimitFields())
        EXPECT_FALSE(Find<QLineEdit>(f.Edit)->isEnabled()) << f.Edit;
    // Checking Use unchecks and disables the time gap and enables every limit edit with its label.
    Click("cbUse");
    EXPECT_FALSE(Find<QCheckBox>("cbTimegap")->isChecked());
    EXPECT_FALSE(Find<QLineEdit>("edTimegap")->isEnabled());
    for (const TModelNumberField& f : LimitFields()) {
        EXPECT_TRUE(Find<QLineEdit>(f.Edit)->isEnabled()) << f.Edit;
        EXPECT_TRUE(Find<QLabel>(f.LabelName)->isEnabled()) << f.LabelName;
    }
    // Checking the time gap in turn unchecks Use.
    Click("cbTimegap");
    EXPECT_FALSE(Find<QCheckBox>("cbUse")->isChecked());
    EXPECT_TRUE(Find<QLineEdit>("edTimegap")->isEnabled());
}

TEST_F(SettingsDialog, FillEditOkAndReadBack)
{
    TAppSettings settings = Defaults();
    settings.TempUnits = tuFahrenheit;
    settings.PostProcessing = ppSmooth;
    settings.Apperture = 2;
    settings.DoNotAsk = true;
    // DoNotAsk with UseNewParser false shows as the legacy parser item.
    settings.UseNewParser = false;
    settings.TimeZoneIndex = 24;
    settings.GpsAltZeroProcessing = azVirtual;
    settings.VarioAltZeroProcessing = azMessage;
    settings.FixNameReading = false;
    ShowWith(settings, StoredModel());

    EXPECT_EQ(Find<QComboBox>("cbTempUnits")->currentText(), QStringLiteral("Fahrenheit"));
    EXPECT_EQ(Find<QComboBox>("cbPostProcessing")->currentText(), QStringLiteral("Smooth"));
    EXPECT_EQ(Find<QSlider>("tbApperture")->value(), 2);
    EXPECT_EQ(Find<QComboBox>("cbParser")->currentText(), QStringLiteral("Old parser (legacy)"));
    EXPECT_EQ(Find<QComboBox>("cbTimeZone")->currentText(), QStringLiteral("UTC+05:45"));
    // azMessage shows as the item Real in the variometer list.
    EXPECT_EQ(Find<QListWidget>("cbAltZeroProcessingForVariometer")->currentItem()->text(), QStringLiteral("Real"));
    EXPECT_EQ(Find<QLineEdit>("edTotalFades")->text(), QStringLiteral("500"));
    EXPECT_EQ(Find<QLineEdit>("edFrameLoss")->text(), QStringLiteral("20"));
    EXPECT_EQ(Find<QLineEdit>("edHolds")->text(), QStringLiteral("1"));
    auto* pages = Find<QTabWidget>("PageControl");
    // The dialog opens on the global page; the model page is visible with the model's name as its
    // tab text.
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tsGlobalSettings"));
    EXPECT_TRUE(pages->isTabVisible(1));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Glider"));
    EXPECT_TRUE(Find<QLineEdit>("edTimegap")->toolTip().contains(QStringLiteral("0.01 s")));

    Find<QComboBox>("cbLengthUnits")->setCurrentIndex(luImperial);
    // Item 2 clears DoNotAsk and leaves UseNewParser as it was, false here.
    Find<QComboBox>("cbParser")->setCurrentIndex(2);
    Find<QSlider>("tbApperture")->setValue(6);
    Click("cbFixNameReading");
    // Use turns on, enabling the limit edits typed into next.
    Click("cbUse");
    Type("edHolds", QStringLiteral("9"));
    Type("edFrameLoss", QStringLiteral("33"));
    Click("btOK");
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog.isVisible());

    TAppSettings expected = settings;
    expected.LengthUnits = luImperial;
    expected.DoNotAsk = false;
    expected.Apperture = 6;
    expected.FixNameReading = true;
    // Compared below against the old settings plus the four edits made: length units, parser,
    // window and name rule.
    const TAppSettings chosen = Dialog.ChosenSettings(settings);
    EXPECT_EQ(Differences(chosen, expected), std::vector<std::string>{});
    EXPECT_EQ(chosen.DoNotAsk, false);
    EXPECT_EQ(chosen.UseNewParser, false);
    TModelValues model = StoredModel();
    model.Warnings.Use = true;
    model.Warnings.Holds = 9;
    model.Warnings.Frames = 33;
    EXPECT_EQ(Dialog.ChosenModel(), model);
}

TEST_F(SettingsDialog, StoredValuesWithoutAnItemShowTheDefaultItem)
{
    TAppSettings settings = Defaults();
    settings.TempUnits = static_cast<TTempUnits>(7);
    settings.PostProcessing = static_cast<TPostprocessing>(200);
    // azMessage has no item in the GPS list, so it falls back to the default like the out-of-range
    // values.
    settings.GpsAltZeroProcessing = azMessage;
    settings.AltZeroProcessing = static_cast<TAltZeroProcessing>(255);
    settings.TimeZoneIndex = 200;
    settings.Apperture = 9;
    ShowWith(settings);
    Click("btOK");
    const TAppSettings chosen = Dialog.ChosenSettings(settings);
    const TAppSettings defaults = Defaults();
    EXPECT_EQ(chosen.TempUnits, defaults.TempUnits);
    EXPECT_EQ(chosen.PostProcessing, defaults.PostProcessing);
    EXPECT_EQ(chosen.GpsAltZeroProcessing, defaults.GpsAltZeroProcessing);
    EXPECT_EQ(chosen.AltZeroProcessing, defaults.AltZeroProcessing);
    EXPECT_EQ(chosen.TimeZoneIndex, defaults.TimeZoneIndex);
    EXPECT_EQ(chosen.Apperture, MaxApperture);  // the nearer end of the track bar
}

TEST_F(SettingsDialog, WithoutAModelOnlyTheGlobalPageShows)
{
    ShowWith(Defaults());
    // Without a model the model tab is hidden and OK still accepts, having no model edits to
    // check.
    EXPECT_FALSE(Find<QTabWidget>("PageControl")->isTabVisible(1));
    Click("btOK");
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
}

// The dialog opens at the size its contents ask for: the processing lists as wide as their items, the limit
// edits at their own width rather than across the page.
TEST_F(SettingsDialog, OpensAtTheWidthItsContentsNeed)
{
    ShowWith(Defaults(), StoredModel());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    // Within 4 pixels of the size hint, allowing for rounding by the window system.
    EXPECT_LE(std::abs(Dialog.width() - Dialog.sizeHint().width()), 4);
    for (const char* name :
         {"cbAltZeroProcessingForAltimeter", "cbAltZeroProcessingForGps", "cbAltZeroProcessingForVariometer"}) {
        auto* list = Find<QListWidget>(name);
        // The widest item plus the frame on both sides; a list at most twice that wide is not
        // stretched across the dialog.
        const int items = list->sizeHintForColumn(0) + 2 * list->frameWidth();
        // The viewport is at least as wide as the widest item, so no item is cut off.
        EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0)) << name;
        EXPECT_LE(list->width(), 2 * items) << name;
    }
    Find<QTabWidget>("PageControl")->setCurrentIndex(1);
    // Processes pending events so the newly shown page is laid out before the widths are read.
    QTest::qWait(0);
    int edits = 0;
    for (QLineEdit* edit : Find<QWidget>("tsModel")->findChildren<QLineEdit*>()) {
        ++edits;
        // No edit is wider than one and a half times its size hint nor narrower than its minimum.
        EXPECT_LE(edit->width(), edit->sizeHint().width() * 3 / 2) << edit->objectName().toStdString();
        EXPECT_GE(edit->width(), edit->minimumSizeHint().width()) << edit->objectName().toStdString();
    }
    EXPECT_EQ(edits, LimitFieldCount + 1) << "the limits and the time gap";
}

TEST_F(SettingsDialog, ABadEditKeepsTheDialogOpenWithTheEditFocused)
{
    ShowWith(Defaults(), StoredModel());
    // Use on, so the limit edits are enabled and checked on OK.
    Click("cbUse");
    Type("edLFade", QString());
    Click("btOK");
    // The dialog stays open after one error naming the label, with focus in the bad edit on the
    // model page.
    EXPECT_TRUE(Dialog.isVisible());
    ASSERT_EQ(Messages.Log.size(), 1u);
    EXPECT_EQ(Messages.Log[0].Kind, "error");
    EXPECT_TRUE(Messages.Log[0].Text.contains(QStringLiteral("L fade")));
    EXPECT_EQ(Dialog.focusWidget(), Find<QLineEdit>("edLFade"));
    EXPECT_EQ(Find<QTabWidget>("PageControl")->currentWidget()->objectName(), QStringLiteral("tsModel"));
    // With a valid text OK closes the dialog and the value is taken over.
    Type("edLFade", QStringLiteral("12"));
    Click("btOK");
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.ChosenModel().Warnings.L, 12);
}

TEST_F(SettingsDialog, TheTimeGapIsSwitchedOffOutsideModeNone)
{
    TModelValues model = StoredModel();
    model.TimeGap.Enabled = true;
    TAppSettings settings = Defaults();
    settings.PostProcessing = ppPeak;
    ShowWith(settings, model);
    // Outside None the stored gap shows unchecked, and OK stores it switched off.
    EXPECT_FALSE(Find<QCheckBox>("cbTimegap")->isChecked());
    Click("btOK");
    EXPECT_FALSE(Dialog.ChosenModel().TimeGap.Enabled);
}

// --- The Settings button of the main window -----------------------------------------------------------

using SettingsButton = windowtest::Window;

TEST_F(SettingsButton, ABadEditTakesOverNothing)
{
    // Two sessions, whose models the tests below call Model 1 and Model 2.
    TfmMain& m = Open(apptest::MakeLog(2, 5));
    SessionsList(m).SelectSession(0);
    const TAppSettings before = m.Settings();
    // After the error message the dialog is still modal; the zero-delay timer runs once its event
    // loop resumes and cancels it.
    Services.Messages.OnMessage = [](const TMessage&) {
        // The dialog stays open after the message; cancel it then.
        QTimer::singleShot(0, [] {
            if (auto* dialog = QApplication::activeModalWidget())
                if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("btCancel")))
                    cancel->click();
        });
    };
    // Answers the dialog named fmSettings with these steps once it opens.
    TModalAnswer answer(QStringLiteral("fmSettings"), [](QWidget* dialog) {
        dialog->findChild<QComboBox*>(QStringLiteral("cbTempUnits"))->setCurrentIndex(tuFahrenheit);
        dialog->findChild<QCheckBox*>(QStringLiteral("cbUse"))->click();
        // 70000 is over 65535, so OK reports an error naming Holds.
        dialog->findChild<QLineEdit*>(QStringLiteral("edHolds"))->setText(QStringLiteral("70000"));
        dialog->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    Find<QPushButton>("btSettings")->click();
    EXPECT_TRUE(answer.Seen());
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    EXPECT_TRUE(Services.Messages.Log[0].Text.contains(QStringLiteral("Holds")));
    // Nothing is taken over, not even the temperature unit chosen before OK, and no warnings key
    // is written for the first model.
    EXPECT_EQ(Differences(m.Settings(), before), std::vector<std::string>{});
    EXPECT_FALSE(Services.Store.KeyExists(ModelKeyPath("Model 1", WarningsKey.Key)));
}

TEST_F(SettingsButton, AReloadAsksTheSaveQuestionFirst)
{
    TfmMain& m = Open(apptest::MakeLog(2, 5));
    SessionsList(m).SelectSession(1);
    // Marks the session as changed, so the reload asks the save question first.
    m.SetSessionChanged(true);
    TModalAnswer answer(QStringLiteral("fmSettings"), [](QWidget* dialog) {
        // Toggling the name rule makes the take-over ask to save and load the file again.
        dialog->findChild<QCheckBox*>(QStringLiteral("cbFixNameReading"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    const bool rule = m.Settings().FixNameReading;
    Find<QPushButton>("btSettings")->click();
    EXPECT_TRUE(answer.Seen());
    EXPECT_NE(m.Settings().FixNameReading, rule);
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    // The single message is the save question, asked before the reload.
    EXPECT_EQ(Services.Messages.Log[0].Kind, "question");
    // Read again: two sessions, none selected.
    EXPECT_EQ(m.Sessions().size(), 2u);
    EXPECT_EQ(m.SelectedSessionRow(), -1);
}

TEST_F(SettingsButton, TheModelPageEditsTheSelectedModel)
{
    TfmMain& m = Open(apptest::MakeLog(2, 5));
    SessionsList(m).SelectSession(1);
    QString tab;
    TModalAnswer answer(QStringLiteral("fmSettings"), [&tab](QWidget* dialog) {
        auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl"));
        // The model tab carries the model of the selected session, recorded before OK.
        tab = pages->isTabVisible(1) ? pages->tabText(1) : QString();
        dialog->findChild<QCheckBox*>(QStringLiteral("cbUse"))->click();
        dialog->findChild<QLineEdit*>(QStringLiteral("edAFade"))->setText(QStringLiteral("12"));
        dialog->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    Find<QPushButton>("btSettings")->click();
    EXPECT_TRUE(answer.Seen());
    EXPECT_EQ(tab, QStringLiteral("Model 2"));
    TModelSettings read;
    // The warnings are stored under the selected session's model.
    read.LoadWarnings(Services.Store, "Model 2");
    EXPECT_EQ(read.Warnings.A, 12);
    EXPECT_TRUE(read.Warnings.Use);
    EXPECT_EQ(m.SelectedSessionRow(), 1);  // rebuilt, still selected
}
