// The loading window: reads a log file into a list of sessions while it shows the progress and offers
// Cancel. The start-up load shows its progress on the splash window instead, without Cancel.
#pragma once

#include "app/loadprogress.h"
#include "core/parser.h"

#include <QDialog>

#include <functional>
#include <string>

// The load entry's shape (ParseLogFile).
using TParseEntry = std::function<TParseResult(const std::string& fileName, TSessionList* sessions,
                                               const TParseOptions& options, IParseProgress* progress)>;

class IMessageService;
class TfmSplash;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TfmProgressDialog : public QDialog, private IParseProgress {
    Q_OBJECT
public:
    // The load entry. Throws std::invalid_argument for an empty file name ("Invalid file name.") or a
    // missing list ("Sessions list not inititalized."). Otherwise fills sessions with the sessions of the
    // file (those whose first and last timestamps are equal dropped) and answers true, also after a
    // cancel (the sessions read so far stay) or a read error (shown with messages; what was read stays).
    // Answers false when the loading window was closed before reading began, and for a read error
    // during start-up. The window stands centred over mainWindow; with a splash window (the start-up
    // load) there is no loading window and the progress shows on the splash.
    // When memory runs out nothing of the file is kept: the sessions list is emptied, the result says
    // OutOfMemory and the message says that the file could not be read.
    // The load's result goes to result when given; parse reads the file (ParseLogFile when empty).
    static bool ParseFile(const QString& fileName, TSessionList* sessions, bool useNewParser, bool fixNameReading,
                          IMessageService& messages, QWidget* mainWindow = nullptr, TParseResult* result = nullptr,
                          const TParseEntry& parse = {}, TfmSplash* splash = nullptr);

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    // Closing the window while it reads stops the reading, as Cancel does.
    void reject() override;

private:
    explicit TfmProgressDialog(QWidget* parent);
    void TimerTimer();
    void btCancelClick();
    // Runs the chosen parser and the purge; the window then closes with OK.
    void Parse();

    void Start(uint64_t fileSize, const std::string& fileName) override;
    bool UpdateProgress(uint64_t position) override;

    QLabel* laFileNameCaption;
    QLabel* laFileName;
    QProgressBar* ProgressBar;
    QPushButton* btCancel;
    QTimer* Timer;

    QString FFileName;
    TParseEntry FParse;
    TSessionList* FSessions = nullptr;
    bool FShown = false;
    bool FTeminate = false;  // Cancel was asked for
    bool FUseNewParser = true;
    bool FFixNameReading = true;
    bool FParsing = false;
    TfmSplash* FSplash = nullptr;  // the start-up load: progress on the splash window, no Cancel
    TParseResult FResult;
    TRepaintThrottle FThrottle;
    TBarScale FScale;
    uint64_t FFileSize = 0;
};
