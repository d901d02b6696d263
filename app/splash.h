// The splash window: shown from the program's start until the main window is ready; a file named on the
// command line loads while it is up, with its progress here.
#pragma once

#include "app/loadprogress.h"

#include <QFrame>

class QLabel;
class QProgressBar;

class TfmSplash : public QFrame {
    Q_OBJECT
public:
    explicit TfmSplash(QWidget* parent = nullptr);

    // The start-up load: shows "Loading file:", the file name (without its folder) and the bar at 0.
    void StartLoad(const QString& fileName);
    // The bar's maximum (the file size) and its position.
    void SetLoadMaximum(uint64_t maximum);
    void SetLoadPosition(uint64_t position);

private:
    QLabel* laVersion;
    QLabel* laFileNameCaption;
    QLabel* laFileName;
    QProgressBar* ProgressBar;
    TBarScale FScale;
};

// The splash window while it exists (from the program's start until start-up frees it), else nullptr.
// While it is set, a load shows its progress on the splash window instead of the loading window.
extern TfmSplash* fmSplash;

// Frees the splash window, when there is one, and clears fmSplash.
void FreeSplash();
