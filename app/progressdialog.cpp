/*
 * Runs a telemetry file parse and shows its progress, either in a modal dialog or, during
 * start-up, in the splash window. ParseFile fills in a dialog, then either parses at once for the
 * splash or runs exec. In the exec case, showEvent starts a 100 ms single-shot timer whose handler
 * calls Parse, so the parse begins only once the dialog is up. Parse hands the dialog itself to
 * the parse entry; Start receives the file size and UpdateProgress each read position.
 * UpdateProgress processes pending events, so Cancel or Escape can set FTeminate, which it then
 * returns as a request to stop.
 */
#include "app/progressdialog.h"

#include "app/commandline.h"
#include "app/services.h"
#include "app/splash.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <new>
#include <stdexcept>

TfmProgressDialog::TfmProgressDialog(QWidget* parent) : QDialog(parent)
{
    // FormCreate
    setObjectName(QStringLiteral("fmProgressDialog"));
    setWindowTitle(QStringLiteral("Loading Telemetry File..."));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(411, 122);
    setModal(true);

    laFileNameCaption = new QLabel(QStringLiteral("Loading file:"), this);
    laFileNameCaption->setObjectName(QStringLiteral("laFileNameCaption"));
    QFont bold = laFileNameCaption->font();
    bold.setBold(true);
    laFileNameCaption->setFont(bold);
    laFileName = new QLabel(this);
    laFileName->setObjectName(QStringLiteral("laFileName"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setMinimum(0);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(100);
    Timer->setSingleShot(true);

    auto* name = new QHBoxLayout;
    name->addWidget(laFileNameCaption);
    name->addWidget(laFileName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);

    connect(Timer, &QTimer::timeout, this, &TfmProgressDialog::TimerTimer);
    connect(btCancel, &QPushButton::clicked, this, &TfmProgressDialog::btCancelClick);
}

bool TfmProgressDialog::ParseFile(const QString& fileName, TSessionList* sessions, bool useNewParser,
                                  bool fixNameReading, IMessageService& messages, QWidget* mainWindow,
                                  TParseResult* result, const TParseEntry& parse, TfmSplash* splash)
{
    if (fileName.isEmpty())
        throw std::invalid_argument("Invalid file name.");
    if (!sessions)
        throw std::invalid_argument("Sessions list not inititalized.");

    // With a splash, the dialog has no parent and is never shown; it only carries the parse state.
    // The unique_ptr deletes it on return and when an exception leaves this method.
    std::unique_ptr<TfmProgressDialog> dialog(new TfmProgressDialog(splash ? nullptr : mainWindow));
    dialog->FFileName = fileName;
    dialog->FSessions = sessions;
    dialog->FUseNewParser = useNewParser;
    dialog->FFixNameReading = fixNameReading;
    // An empty parse entry falls back to ParseLogFile.
    dialog->FParse = parse ? parse : TParseEntry(ParseLogFile);
    dialog->laFileName->setText(ExtractFileName(fileName));

    bool answer;
    if (splash) {
        dialog->FSplash = splash;
        splash->LoadProgress().StartLoad(ExtractFileName(fileName));
        dialog->Parse();
        // A start-up load that could not read the file ends there: the window stays without a file.
        answer = dialog->FResult.Ok;
    } else {
        // Parse ends the dialog with Accepted even when it fails, so answer alone does not tell
        // success. Closing the dialog before the timer fires rejects it without any parse.
        answer = dialog->exec() == QDialog::Accepted;
    }
    // The error box is shown in both modes, and *result carries the full outcome to the caller.
    if (!dialog->FResult.Ok)
        messages.Error(QString::fromStdString(dialog->FResult.Error));
    if (result)
        *result = dialog->FResult;
    return answer;
}

void TfmProgressDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show starts the timer, so a dialog shown again does not parse twice.
    if (!FShown) {
        FShown = true;
        Timer->start();
    }
}

void TfmProgressDialog::reject()
{
    // While a parse runs, Escape or the close button only asks it to stop. Ending exec from inside
    // UpdateProgress's event processing would leave the dialog closed while Parse is still on the
    // stack.
    if (FParsing)
        FTeminate = true;
    else
        QDialog::reject();
}

void TfmProgressDialog::TimerTimer()
{
    Timer->stop();
    Parse();
}

void TfmProgressDialog::btCancelClick()
{
    FTeminate = true;
}

void TfmProgressDialog::Parse()
{
    FParsing = true;
    TParseOptions options;
    options.UseNewParser = FUseNewParser;
    options.FixNameReading = FFixNameReading;
    try {
        // The name is converted with the local file-name encoding, so the parser gets the file
        // system's bytes.
        FResult = FParse(QFile::encodeName(FFileName).toStdString(), FSessions, options, this);
    } catch (const std::bad_alloc&) {
        // The partial result is dropped and only OutOfMemory is set. The sessions are emptied
        // below.
        FResult = {};
        FResult.OutOfMemory = true;
    } catch (const std::exception& e) {
        // Any other exception keeps FResult's other fields and sets Ok false with the exception's
        // text.
        FResult.Ok = false;
        FResult.Error = e.what();
    }
    if (FResult.OutOfMemory) {
        // Whatever was read goes, so that the message and the window have memory again.
        TSessionList().swap(*FSessions);
        FResult.Ok = false;
        if (FResult.Error.empty())
            FResult.Error = NotEnoughMemoryText(FFileName.toStdString());
    }
    FParsing = false;
    // With the splash there is no exec to end; ParseFile reads FResult directly.
    if (!FSplash)
        done(QDialog::Accepted);
}

void TfmProgressDialog::Start(uint64_t fileSize, const std::string& fileName)
{
    FFileSize = fileSize;
    FScale = TBarScale(fileSize);
    if (FSplash) {
        FSplash->LoadProgress().SetLoadMaximum(fileSize);
        return;
    }
    // The bar's range comes from FScale, and UpdateProgress sets it through FScale.Value, so raw
    // byte counts never reach the bar.
    ProgressBar->setMaximum(FScale.Maximum());
    laFileName->setText(QFile::decodeName(QByteArray::fromStdString(fileName)));
}

bool TfmProgressDialog::UpdateProgress(uint64_t position)
{
    // Once a cancel was asked, every later call answers true without painting or processing
    // events.
    if (FTeminate)
        return true;
    // The last call (at the file's end) always shows; the others at most a few dozen times a second.
    if (!FThrottle.Due() && position < FFileSize)
        return false;
    if (FSplash)
        FSplash->LoadProgress().SetLoadPosition(position);
    else
        ProgressBar->setValue(FScale.Value(position));
    QCoreApplication::processEvents();
    // In splash mode this always answers false after painting. In dialog mode it answers true if
    // Cancel or Escape ran during the events just processed.
    return !FSplash && FTeminate;
}
