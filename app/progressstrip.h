// The progress strip: a caption, a second label and a bar, drawn while a long operation holds the GUI
// thread. The main window shows table building, post-processing, scratch-table copies, the exports and
// graph preparation on its strip (the second label tells the percentage); the splash window shows the
// start-up load on its strip (the second label names the file, the bar counts bytes). The owner lays
// the three widgets out and styles them.
#pragma once

#include "app/loadprogress.h"
#include "tables/progress.h"

#include <QElapsedTimer>

#include <cstdint>

class QLabel;
class QProgressBar;
class QString;
class QWidget;

class TProgressStrip final : public IProgressDisplay {
public:
    // The object names of the three widgets.
    struct TNames {
        const char* Caption;
        const char* Detail;
        const char* Bar;
    };
    // Makes the widgets as children of parent: the labels with the given texts, the bar at 0 of 100
    // without a text.
    TProgressStrip(QWidget* parent, const TNames& names, const QString& caption, const QString& detail);
    TProgressStrip(const TProgressStrip&) = delete;
    TProgressStrip& operator=(const TProgressStrip&) = delete;

    QLabel* CaptionLabel() const { return FCaption; }
    QLabel* DetailLabel() const { return FDetail; }
    QProgressBar* Bar() const { return FBar; }

    // An operation's progress: the caption and the percentage are shown while it runs, the bar always.
    // The texts and the bar change only when the percentage does, and the parent draws them at once at
    // most thirty times a second (and at 100 %), so stepping costs next to nothing and a short
    // operation is not slowed down by its own display.
    void ShowProgress(const std::string& caption, int32_t maximum) override;
    void StepProgress(int32_t position) override;
    void HideProgress() override;
    bool Visible() const { return FProgress.Visible(); }

    // A load's progress in bytes: shows the caption, the detail text (the file's name) and the bar at 0;
    // then the bar's maximum (the file size) and its position.
    void StartLoad(const QString& detail);
    void SetLoadMaximum(uint64_t maximum);
    void SetLoadPosition(uint64_t position);

private:
    void Apply();

    QWidget* FParent;
    QLabel* FCaption;
    QLabel* FDetail;
    QProgressBar* FBar;
    TProgressModel FProgress;
    int FShownPercent = 0;
    QElapsedTimer FClock;
    TBarScale FScale;
};
