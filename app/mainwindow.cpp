#include "app/mainwindow.h"

#include "app/commandline.h"
#include "app/placement.h"
#include "app/splash.h"
#include "app/statusimages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <climits>
#include <clocale>
#include <cstdio>
#include <exception>

namespace {

constexpr const char* MainFormName = "fmMain";

template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The progress captions: fixed size, centred, red bold.
QLabel* ProgressLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = Named(new QLabel(QString::fromUtf8(text), parent), name);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(180, 18);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(pal);
    label->hide();
    return label;
}

}  // namespace

TfmMain::TfmMain(const TMainServices& services, const QStringList& arguments)
    : FStore(services.Store),
      FMessages(services.Messages),
      FFileDialogs(services.FileDialogs),
      FFileTypes(services.FileTypes)
{
    BuildLayout();
    FormCreate(arguments);
}

TfmMain::~TfmMain()
{
    FormDestroy();
}

void TfmMain::BuildLayout()
{
    setObjectName(QLatin1String(MainFormName));
    setWindowTitle(QLatin1String(Caption));
    setMinimumSize(729, 600);
    resize(1000, 720);

    auto* central = new QWidget(this);
    setCentralWidget(central);

    btOpen = Named(new QPushButton(QStringLiteral("&Open"), central), "btOpen");
    btOpen->setToolTip(QStringLiteral("Open TLM (telemetry log) file"));
    laFile = Named(new QLabel(QStringLiteral("Telemetry file name:"), central), "laFile");
    laFileName = Named(new QLabel(central), "laFileName");
    laFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cbCombine = Named(new QCheckBox(QStringLiteral("Mix Data"), central), "cbCombine");
    laParsing = ProgressLabel(central, "laParsing", TProgressModel::IdleCaption);
    laParsingProgress = ProgressLabel(central, "laParsingProgress", TProgressModel::IdlePercent);
    Image = Named(new QLabel(central), "Image");
    Image->setFixedSize(68, 52);
    ProgressBar = Named(new QProgressBar(central), "ProgressBar");
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(12);

    FSessionsModel = new QStandardItemModel(0, 2, this);
    FSessionsModel->setHorizontalHeaderLabels({QStringLiteral("Session #"), QStringLiteral("Model Name")});
    lvSessions = Named(new QTreeView(central), "lvSessions");
    lvSessions->setModel(FSessionsModel);
    lvSessions->setRootIsDecorated(false);
    lvSessions->setUniformRowHeights(true);
    lvSessions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSessions->setSelectionMode(QAbstractItemView::SingleSelection);
    lvSessions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSessions->header()->setSectionsClickable(false);
    lvSessions->setColumnWidth(0, 70);
    lvSessions->setColumnWidth(1, 150);
    PageControl = Named(new QTabWidget(central), "PageControl");

    auto* file = new QVBoxLayout;
    auto* fileLine = new QHBoxLayout;
    fileLine->addWidget(laFile);
    fileLine->addWidget(laFileName, 1);
    file->addLayout(fileLine);
    file->addWidget(cbCombine);
    auto* progress = new QVBoxLayout;
    progress->addWidget(laParsing);
    progress->addWidget(laParsingProgress);

    auto* top = new QHBoxLayout;
    top->addWidget(btOpen, 0, Qt::AlignTop);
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
    layout->addWidget(ProgressBar);
    layout->addWidget(split, 1);

    connect(btOpen, &QPushButton::clicked, this, &TfmMain::btOpenClick);
}

void TfmMain::FormCreate(const QStringList& arguments)
{
    // Every number is written and read with "." as decimal separator, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    FSettings.SetDefaultSettings();
    FSessionChanged = false;
    FPageName.clear();
    ShowStatusImage(0);
    CloseFile();

    const TCommandLine commandLine = ParseCommandLine(arguments);
    FSettings.NoStore = commandLine.NoStore;
    FSettings.LoadSettings(FStore, commandLine.Reset);
    if (commandLine.Reset && !FStore.Flush())
        std::fprintf(stderr, "quorlin: the reset settings could not be saved\n");
    cbCombine->setChecked(FSettings.MixGraph);

    FFileTypes.Register(FSettings.NoStore);

    CentreOnScreen();
    if (!FSettings.NoStore)
        LoadMainPlacement();
    setAcceptDrops(true);

    if (!commandLine.FileName.isEmpty()) {
        FOpeningFile = true;
        try {
            OpenFile(commandLine.FileName);
        } catch (const std::exception& e) {
            FMessages.Error(QString::fromUtf8(e.what()));
        }
        FreeSplash();
    } else {
        FOpeningFile = false;
    }
}

void TfmMain::FormDestroy()
{
    setAcceptDrops(false);
    FSettings.MixGraph = cbCombine->isChecked();
    FSettings.SaveSettings(FStore);
    SaveMainPlacement();
    CloseFile();
    if (!FStore.Flush())
        std::fprintf(stderr, "quorlin: the settings could not be saved\n");
}

void TfmMain::ShowAsPlaced()
{
    switch (FPlacedState) {
    case wsMinimized: showMinimized(); break;
    case wsMaximized: showMaximized(); break;
    default: show(); break;
    }
}

void TfmMain::CentreOnScreen()
{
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
    const TFormPlacement defaults{current.left(), current.top(), current.width(), current.height(), wsNormal};
    std::optional<TFormPlacement> stored = LoadFormPlacement(FStore, MainFormName, defaults);
    if (!stored)
        return;  // the window stays centred on the screen
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const TFormPlacement p = FitPlacement(*stored, defaults, screens);
    setGeometry(p.Rect());
    FPlacedState = p.State;
}

void TfmMain::SaveMainPlacement()
{
    QRect r = normalGeometry();
    if (!r.isValid())
        r = geometry();
    const int32_t state = isMinimized() ? wsMinimized : isMaximized() ? wsMaximized : wsNormal;
    SaveFormPlacement(FStore, MainFormName, {r.left(), r.top(), r.width(), r.height(), state});
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    AskSaveSession(SelectedSessionRow());
    event->accept();
}

// Progress display. Table building steps once per record; the window draws a step only when the
// percentage changes or a thirtieth of a second has passed, so stepping costs next to nothing.
void TfmMain::ShowProgress(const std::string& caption, int32_t maximum)
{
    FProgress.Show(caption, maximum);
    FShownPercent = INT_MIN;
    FProgressClock.start();
    ApplyProgress();
}

void TfmMain::StepProgress(int32_t position)
{
    const int32_t maximum = FProgress.Maximum() == 0 ? 1 : FProgress.Maximum();
    const int percent = static_cast<int>(RoundHalfEven(static_cast<double>(int64_t{position} * 100) / maximum));
    if (percent == FShownPercent && FProgressClock.elapsed() < 33)
        return;
    FProgress.Step(position);
    FShownPercent = percent;
    FProgressClock.restart();
    ApplyProgress();
    // Drawn at once, while the operation still holds the thread; no other window message runs.
    const QRect area = laParsing->geometry().united(laParsingProgress->geometry()).united(ProgressBar->geometry());
    centralWidget()->repaint(area);
}

void TfmMain::HideProgress()
{
    FProgress.Hide();
    ApplyProgress();
}

void TfmMain::ApplyProgress()
{
    laParsing->setText(QString::fromStdString(FProgress.Caption()));
    laParsing->setVisible(FProgress.Visible());
    laParsingProgress->setText(QString::fromStdString(FProgress.PercentText()));
    laParsingProgress->setVisible(FProgress.Visible());
    ProgressBar->setRange(FProgress.Minimum(), FProgress.Maximum());
    ProgressBar->setValue(FProgress.Position());
}

void TfmMain::ShowStatusImage(int index)
{
    if (index < 0 || index >= StatusImageCount)
        index = 0;
    FStatusImageIndex = index;
    Image->clear();
    Image->setPixmap(StatusImage(index));
}
