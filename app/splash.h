// The splash window: shown from the program's start until the main window is ready; a file named on the
// command line loads while it is up, with its progress on the splash's strip. The program block owns it
// and hands it to the main window for the start-up load.
#pragma once

#include "app/progressstrip.h"

#include <QFrame>

#include <memory>

class QLabel;

class TfmSplash : public QFrame {
    Q_OBJECT
public:
    explicit TfmSplash(QWidget* parent = nullptr);

    // The start-up load: "Loading file:", the file name (without its folder) and the bar, hidden until
    // the load starts (TProgressStrip::StartLoad).
    TProgressStrip& LoadProgress() { return *FLoad; }

private:
    QLabel* laVersion;
    std::unique_ptr<TProgressStrip> FLoad;
};
