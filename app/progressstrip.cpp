/*
 * Drives a caption label, a detail label and a bar under one parent in two ways. ShowProgress,
 * StepProgress and HideProgress keep a TProgressModel and copy it onto the widgets through Apply.
 * StartLoad, SetLoadMaximum and SetLoadPosition set the bar straight from byte counts through a
 * TBarScale. StepProgress repaints the strip's part of the parent at once, limited by a clock,
 * because the operation holds the GUI thread.
 */
#include "app/progressstrip.h"

#include "core/sensordata.h"

#include <QLabel>
#include <QProgressBar>

#include <climits>

TProgressStrip::TProgressStrip(QWidget* parent, const TNames& names, const QString& caption, const QString& detail)
    : FParent(parent),
      FCaption(new QLabel(caption, parent)),
      FDetail(new QLabel(detail, parent)),
      FBar(new QProgressBar(parent))
{
    FCaption->setObjectName(QLatin1String(names.Caption));
    FDetail->setObjectName(QLatin1String(names.Detail));
    FBar->setObjectName(QLatin1String(names.Bar));
    FBar->setRange(0, 100);
    FBar->setValue(0);
    FBar->setTextVisible(false);
}

void TProgressStrip::ShowProgress(const std::string& caption, int32_t maximum)
{
    FProgress.Show(caption, maximum);
    // INT_MIN matches no real percentage, so the first StepProgress always applies and draws, even
    // at position 0.
    FShownPercent = INT_MIN;
    FClock.start();
    Apply();
}

void TProgressStrip::StepProgress(int32_t position)
{
    // A zero maximum counts as 1 so the division is defined. The product is formed in 64 bits so
    // large positions cannot overflow; position 3 of 8 gives 37.5, which rounds half-even to 38.
    const int32_t maximum = FProgress.Maximum() == 0 ? 1 : FProgress.Maximum();
    const int percent = static_cast<int>(RoundHalfEven(static_cast<double>(int64_t{position} * 100) / maximum));
    if (percent == FShownPercent)
        return;
    FProgress.Step(position);
    FShownPercent = percent;
    Apply();
    // At least 33 ms pass between redraws, which is about thirty a second; a change to 100 % is
    // drawn regardless, so the bar ends full.
    if (FClock.elapsed() < 33 && percent < 100)
        return;
    FClock.restart();
    // Drawn at once, while the operation still holds the thread; no other window message runs.
    FParent->repaint(FCaption->geometry().united(FDetail->geometry()).united(FBar->geometry()));
}

void TProgressStrip::HideProgress()
{
    FProgress.Hide();
    Apply();
}

void TProgressStrip::Apply()
{
    FCaption->setText(QString::fromStdString(FProgress.Caption()));
    FCaption->setVisible(FProgress.Visible());
    FDetail->setText(QString::fromStdString(FProgress.PercentText()));
    FDetail->setVisible(FProgress.Visible());
    // A progress bar draws a visible change at once (and with it everything else waiting to be drawn);
    // here it is drawn with the labels, as often as StepProgress says.
    FBar->setUpdatesEnabled(false);
    FBar->setRange(FProgress.Minimum(), FProgress.Maximum());
    FBar->setValue(FProgress.Position());
    FBar->setUpdatesEnabled(true);
}

void TProgressStrip::StartLoad(const QString& detail)
{
    FBar->setMinimum(0);
    FBar->setValue(0);
    FBar->show();
    FCaption->show();
    FDetail->setText(detail);
    FDetail->show();
}

void TProgressStrip::SetLoadMaximum(uint64_t maximum)
{
    // TBarScale gives the bar its maximum and turns each byte position into a bar value.
    FScale = TBarScale(maximum);
    FBar->setMaximum(FScale.Maximum());
}

void TProgressStrip::SetLoadPosition(uint64_t position)
{
    FBar->setValue(FScale.Value(position));
}
