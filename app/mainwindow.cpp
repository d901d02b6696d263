/*
 * Builds the main window and joins its feature objects to the widgets and to each other. The
 * constructor uses the services it is given and makes its own clipboard, URL handler and
 * graph-window factory where a service is null. It then builds the widgets in BuildLayout, and
 * only after that creates the objects that hold references to those widgets and to earlier
 * objects. FormCreate then applies the locale, the settings, the placement and the command-line
 * file. FormDestroy, run from the destructor, stores settings, widths, placement and page
 * visibility, closes the file and flushes the store. The state read with the placement waits in
 * FPlacedState until ShowAsPlaced shows the window.
 */
#include "app/mainwindow.h"

#include "app/about.h"
#include "app/changedlog.h"
#include "app/commandline.h"
#include "app/graphcommands.h"
#include "app/named.h"
#include "app/pagecommands.h"
#include "app/placement.h"
#include "app/qtservices.h"
#include "app/sensorpages.h"
#include "app/sessionbuild.h"
#include "app/sessioncommands.h"
#include "app/sessionsview.h"
#include "app/splash.h"
#include "app/statusimages.h"
#include "app/unhandlederror.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <clocale>
#include <cstdio>
#include <exception>

namespace {

// Serves both as the window's Qt object name and as the key its placement is stored and read
// under.
constexpr std::string_view MainFormName = MainFormKeyName;

// The progress captions: fixed size, centred, red bold.
void StyleProgressLabel(QLabel* label)
{
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(180, 18);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(pal);
    // The label starts hidden.
    label->hide();
}

}  // namespace

// FClipboard and FUrls take the owned fallback with get(). That works because the header declares
// each owned member before its pointer, so the fallback already exists. FFieldSettings likewise
// comes after FTables, which it dereferences.
TfmMain::TfmMain(const TMainServices& services, const QStringList& arguments)
    : FStore(services.Store),
      FMessages(services.Messages),
      FFileDialogs(services.FileDialogs),
      FFileTypes(services.FileTypes),
      FOwnClipboard(services.Clipboard ? nullptr : std::make_unique<TQtClipboardService>()),
      FClipboard(services.Clipboard ? services.Clipboard : FOwnClipboard.get()),
      FOwnUrls(services.Urls ? nullptr : std::make_unique<TDesktopUrlService>()),
      FUrls(services.Urls ? services.Urls : FOwnUrls.get()),
      FProgramFolder(services.ProgramFolder),
      FParse(services.Parse),
      FSplash(services.Splash),
      FTables(std::make_unique<TSensorTables>()),
      FFieldSettings(std::make_unique<TFieldSettings>(FStore, *FTables))
{
    // Must come first: FProgress, FPages, lvSessions and FDataControls, made there, are
    // dereferenced by every object made below.
    BuildLayout();
    FChangedLog = std::make_unique<TChangedLogWatch>(FSessions, FMessages, nullptr);
    // Table building and the exports report on the window's progress strip.
    FBuilders = std::make_unique<TTableBuilders>(*FTables, *FProgress);
    // The lambdas read FCommands and FChangedLog only when they are called. So FCommands can be
    // made further down, as long as no export runs during construction.
    FExport = std::make_unique<TSessionExport>(
        FFileDialogs, FMessages, *FProgress,
        TSessionExport::TWindow{*FPages, *lvSessions, FTables->Temp(), FSettings,
                                [this](int row) { FCommands->AskSaveSession(row); },
                                [this](const std::string& model) {
                                    return ChooseMixedFields(this, *FPages, FStore, model, true, FSettings.NoStore);
                                },
                                [this] { FChangedLog->Told(); }});
    // With no factory given, the window owns one, and FGraphs gets whichever pointer is not null.
    if (!services.GraphWindows)
        FOwnGraphWindows = std::make_unique<TGraphWindows>(FStore);
    FGraphs = std::make_unique<TGraphCommands>(TGraphCommands::TParts{
        *FPages, FStore, FSettings, FMessages, *FProgress, this, [this] { return laFileName->text(); },
        [this] {
            // Gives an empty model name when no session row is selected.
            const TTelemetrySession* session = SelectedSession();
            return session ? session->ModelName() : std::string();
        },
        services.GraphWindows ? services.GraphWindows : FOwnGraphWindows.get()});
    // FExport and FDataControls already exist here; FCommands must be made before anything calls
    // AskSaveSession through the earlier lambdas.
    FCommands = std::make_unique<TSessionCommands>(TSessionCommands::TParts{
        FSessions, *lvSessions, *FExport, FMessages, *FDataControls, this, [this] { return DialogFolder(); },
        [this] { ClearAltZeros(); }, [this] { ReloadSessionsList(); }});
    FBuild = std::make_unique<TSessionBuild>(TSessionBuild::TParts{
        FSessions, *lvSessions, *FPages, *FBuilders, *FFieldSettings, FSettings, FModelSettings, FStore, FMessages,
        *FProgress, *FDataControls, [this](int index) { ShowStatusImage(index); },
        [this](int row) { FCommands->AskSaveSession(row); }});
    // Runs last because CloseFile and ShowStatusImage, called from it, use FBuild, FExport,
    // FDataControls, FPages, FChangedLog and FCommands.
    FormCreate(arguments);
}

TfmMain::~TfmMain()
{
    // Runs while every member still exists, so the settings, pages and store can be written before
    // they are destroyed.
    FormDestroy();
}

void TfmMain::BuildLayout()
{
    // The size is passed explicitly because a string_view need not end in a null character.
    setObjectName(QLatin1String(MainFormName.data(), static_cast<qsizetype>(MainFormName.size())));
    setWindowTitle(QLatin1String(Caption));
    setMinimumSize(729, 600);
    resize(1000, 720);

    auto* central = new QWidget(this);
    setCentralWidget(central);

    btOpen = Named(new QPushButton(QStringLiteral("&Open"), central), "btOpen");
    btOpen->setToolTip(QStringLiteral("Open TLM (telemetry log) file"));
    btSettings = Named(new QPushButton(QStringLiteral("Settings"), central), "btSettings");
    btSettings->setToolTip(QStringLiteral("Application settings"));
    btAbout = NamedButton(central, "btAbout", "About");
    btAbout->setToolTip(QStringLiteral("Show support dialog"));
    btDocs = NamedButton(central, "btDocs", "Docs");
    laFile = Named(new QLabel(QStringLiteral("Telemetry file name:"), central), "laFile");
    laFileName = Named(new QLabel(central), "laFileName");
    laFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cbCombine = Named(new QCheckBox(QStringLiteral("Mix Data"), central), "cbCombine");
    // The strip starts with the idle caption and percent texts.
    FProgress = std::make_unique<TProgressStrip>(
        central, TProgressStrip::TNames{"laParsing", "laParsingProgress", "ProgressBar"},
        QString::fromLatin1(TProgressModel::IdleCaption), QString::fromLatin1(TProgressModel::IdlePercent));
    StyleProgressLabel(FProgress->CaptionLabel());
    StyleProgressLabel(FProgress->DetailLabel());
    FProgress->Bar()->setMaximumHeight(12);
    Image = Named(new QLabel(central), "Image");
    Image->setFixedSize(68, 52);

    cbExportAll = Named(new QCheckBox(QStringLiteral("Export all sessions"), central), "cbExportAll");
    cbExportAll->setToolTip(QStringLiteral("Export all sessions into single CSV file"));
    btGraphData = Named(new QPushButton(QStringLiteral("Graph Data"), central), "btGraphData");
    btGraphData->setToolTip(QStringLiteral("Graph selected data"));
    btExport = Named(new QPushButton(QStringLiteral("Export"), central), "btExport");
    btExport->setToolTip(QStringLiteral("Export selected data into a CSV, TLM or a KML file"));

    lvSessions = Named(new TSessionsView(central), "lvSessions");
    // The columns are fitted before any file is loaded, for the current time zone and clock
    // format.
    lvSessions->FitColumns(FSettings.TimeZoneIndex, FClockFormat);

    PageControl = Named(new QTabWidget(central), "PageControl");
    FPages = new TSensorPages(PageControl, *FTables, FStore, FSettings, FModelSettings,
                              [this] { return SelectedSession(); }, this);
    FPageCommands = new TPageCommands(
        TPageCommands::TParts{*FPages, PageControl, FMessages, *FClipboard, FStore, FSettings,
                              [this]() -> TTelemetrySession* {
                                  // Unlike SelectedSession, this also checks the upper bound, so a
                                  // row past the session count gives nullptr.
                                  const int row = SelectedSessionRow();
                                  return row >= 0 && row < static_cast<int>(FSessions.size())
                                             ? FSessions[static_cast<size_t>(row)].get()
                                             : nullptr;
                              },
                              [this] { SetSessionChanged(true); }, [this] { RefreshChangedRecords(); }},
        this);
    // The binding holds the four data controls, the list, the sessions and the pages, and enables
    // the controls from them.
    FDataControls = std::make_unique<TDataControlsBinding>(
        TDataControlsBinding::TControls{btGraphData, cbCombine, cbExportAll, btExport}, *lvSessions, FSessions,
        *FPages);

    auto* file = new QVBoxLayout;
    auto* fileLine = new QHBoxLayout;
    fileLine->addWidget(laFile);
    fileLine->addWidget(laFileName, 1);
    file->addLayout(fileLine);
    auto* dataLine = new QHBoxLayout;
    dataLine->addWidget(cbCombine);
    dataLine->addWidget(cbExportAll);
    dataLine->addWidget(btGraphData);
    dataLine->addWidget(btExport);
    dataLine->addStretch(1);
    file->addLayout(dataLine);
    auto* progress = new QVBoxLayout;
    progress->addWidget(FProgress->CaptionLabel());
    progress->addWidget(FProgress->DetailLabel());

    auto* top = new QHBoxLayout;
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btOpen);
    buttons->addWidget(btSettings);
    buttons->addWidget(btAbout);
    buttons->addWidget(btDocs);
    buttons->addStretch(1);
    top->addLayout(buttons);
    top->addLayout(file, 1);
    top->addLayout(progress);
    top->addWidget(Image, 0, Qt::AlignTop | Qt::AlignRight);

    auto* split = Named(new QSplitter(Qt::Vertical, central), "Splitter");
    split->addWidget(lvSessions);
    split->addWidget(PageControl);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({170, 480});

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(FProgress->Bar());
    layout->addWidget(split, 1);

    connect(btOpen, &QPushButton::clicked, this, &TfmMain::btOpenClick);
    connect(btExport, &QPushButton::clicked, this, &TfmMain::btExportClick);
    connect(btGraphData, &QPushButton::clicked, this, &TfmMain::btGraphDataClick);
    connect(btSettings, &QPushButton::clicked, this, &TfmMain::btSettingsClick);
    connect(btAbout, &QPushButton::clicked, this, &TfmMain::btAboutClick);
    connect(btDocs, &QPushButton::clicked, this, &TfmMain::btDocsClick);
    // All three Offsets buttons go to one handler, which acts on the selected session rather than
    // on the page the button is on.
    for (const char* offsets : {"btAltOffsets", "btVarioOffsets", "btGpsOffsets"})
        connect(FPages->PageButton(QLatin1String(offsets)), &QPushButton::clicked, this, &TfmMain::btOffsetsClick);
    // Whenever either the pages or the page commands report a change, the Graph Data button and
    // the Mix Data box are judged again.
    auto pagesChanged = [this] {
        FDataControls->UpdateGraphButton();
        FDataControls->UpdateMixCheckBox();
    };
    connect(FPages, &TSensorPages::PagesChanged, this, pagesChanged);
    connect(FPageCommands, &TPageCommands::PagesChanged, this, pagesChanged);
}

void TfmMain::btGraphDataClick()
{
    // The Mix Data box chooses the graph at click time, not from the stored MixGraph setting.
    if (cbCombine->isChecked())
        FGraphs->ShowMixedGraph();
    else
        FGraphs->ShowTableGraph();
}

void TfmMain::btAboutClick()
{
    TfmAbout about(
        [this](const QUrl& url) {
            // A failed open only warns; the about window stays open.
            if (!FUrls->OpenUrl(url))
                FMessages.Warning(QStringLiteral("The address \"%1\" could not be opened.").arg(url.toString()));
        },
        this);
    about.exec();
}

void TfmMain::FormCreate(const QStringList& arguments)
{
    // Every number is written and read with "." as decimal separator, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // The defaults are set before LoadSettings, so anything the store lacks keeps its default.
    FSettings.SetDefaultSettings();
    // The window starts with no changed session and no file, so later closes have nothing to save.
    FCommands->SetSessionChanged(false);
    ShowStatusImage(0);
    CloseFile();

    const TCommandLine commandLine = ParseCommandLine(arguments);
    FSettings.NoStore = commandLine.NoStore;
    // With the reset flag, the stored settings are reset. They are flushed at once, so the reset
    // survives even if the window never closes normally.
    FSettings.LoadSettings(FStore, commandLine.Reset);
    if (commandLine.Reset && !FStore.Flush())
        std::fprintf(stderr, "quorlin: the reset settings could not be saved\n");
    cbCombine->setChecked(FSettings.MixGraph);

    // The registration is told about NoStore, just as the settings are.
    FFileTypes.Register(FSettings.NoStore);

    // The window is centred first, so it stays centred when no stored placement is read or found.
    CentreOnScreen();
    if (!FSettings.NoStore)
        LoadMainPlacement();
    setAcceptDrops(true);

    // The pages were bound to their tables when the window was made; their design captions become the
    // stored defaults, then the unit captions apply, and the (empty) default width set is stored.
    FFieldSettings->WriteDefaultCaptions();
    // The unit captions are applied after the design captions are stored, so the stored defaults
    // stay unit-free.
    UpdateTempCaptions(*FTables, FSettings.TempUnits);
    UpdateLengthCaptions(*FTables, FSettings.LengthUnits);
    FPages->SaveAllColumnWidths(true);

    if (!commandLine.FileName.isEmpty()) {
        // This is set once a file name was given, even when opening it fails or throws.
        FOpeningFile = true;
        // Whatever goes wrong while the file opens ends in an error box; start-up goes on.
        try {
            OpenFile(commandLine.FileName);
        } catch (...) {
            ReportUnhandledError(FMessages, std::current_exception());
        }
        // The splash is reset whether the load succeeded, failed or threw.
        if (FSplash)
            FSplash->reset();
    } else {
        FOpeningFile = false;
    }
    // The splash is the program block's again (or gone): later loads show the loading window.
    FSplash = nullptr;
}

void TfmMain::FormDestroy()
{
    setAcceptDrops(false);
    // The box's state at closing becomes the stored MixGraph, which FormCreate restores to the
    // box.
    FSettings.MixGraph = cbCombine->isChecked();
    FSettings.SaveSettings(FStore);
    FPages->SaveAllColumnWidths(false);
    SaveMainPlacement();
    FPages->SavePagesVisibility();
    // CloseFile comes after the other saves. Its SaveModelFields for the selected row still
    // reaches the store before the single Flush below.
    CloseFile();
    if (!FStore.Flush())
        std::fprintf(stderr, "quorlin: the settings could not be saved\n");
}

void TfmMain::ShowAsPlaced()
{
    // FPlacedState stays 0 unless a stored placement was loaded, and anything other than minimised
    // or maximised shows the window normally.
    switch (FPlacedState) {
    case wsMinimized: showMinimized(); break;
    case wsMaximized: showMaximized(); break;
    default: show(); break;
    }
}

void TfmMain::CentreOnScreen()
{
    // Without a primary screen the geometry is left as it is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        QRect g = geometry();
        g.moveCenter(area.center());
        setGeometry(g);
    }
}

void TfmMain::LoadMainPlacement()
{
    const QRect current = geometry();
    // The current, centred rectangle in the normal state is the fallback the stored placement is
    // read and fitted against.
    const TFormPlacement defaults{current.left(), current.top(), current.width(), current.height(), wsNormal};
    std::optional<TFormPlacement> stored = LoadFormPlacement(FStore, MainFormName, defaults);
    if (!stored)
        return;  // the window stays centred on the screen
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    // The stored rectangle is fitted against the available area of every screen, not only the
    // primary one.
    const TFormPlacement p = FitPlacement(*stored, defaults, screens);
    setGeometry(p.Rect());
    // Kept only until ShowAsPlaced; setGeometry does not minimise or maximise.
    FPlacedState = p.State;
}

void TfmMain::SaveMainPlacement()
{
    // normalGeometry is the restored rectangle of a minimised or maximised window. When it is not
    // valid, the current geometry is stored instead.
    QRect r = normalGeometry();
    if (!r.isValid())
        r = geometry();
    // Minimised is tested first, so a window that is both minimised and maximised is stored as
    // minimised.
    const int32_t state = isMinimized() ? wsMinimized : isMaximized() ? wsMaximized : wsNormal;
    SaveFormPlacement(FStore, MainFormName, {r.left(), r.top(), r.width(), r.height(), state});
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    // The save question is asked with whatever row is selected, -1 for none. The close is then
    // accepted whatever the answer.
    FCommands->AskSaveSession(SelectedSessionRow());
    event->accept();
}

void TfmMain::ShowStatusImage(int index)
{
    // An out-of-range index falls back to 0: with StatusImageCount 3, both -1 and 3 show image 0.
    if (index < 0 || index >= StatusImageCount)
        index = 0;
    FStatusImageIndex = index;
    Image->clear();
    Image->setPixmap(StatusImage(index));
}
