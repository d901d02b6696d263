// The main window's progress display as the long operations see it, and the logic of its texts.
#pragma once

#include <cstdint>
#include <string>

// Table building, post-processing, scratch-table copies, exports and graph preparation report through
// this: ShowProgress once (again to change caption and maximum), StepProgress with increasing positions,
// HideProgress in a clean-up step that also runs on failure (TProgressHider).
class IProgressDisplay {
public:
    virtual ~IProgressDisplay() = default;
    virtual void ShowProgress(const std::string& caption, int32_t maximum) = 0;
    virtual void StepProgress(int32_t position) = 0;
    virtual void HideProgress() = 0;
};

// Hides the display when the operation's scope ends, however it ends. A display that cannot be hidden
// (memory ran out on the way) stays as it is: the operation's own error is the one that counts.
class TProgressHider {
public:
    explicit TProgressHider(IProgressDisplay& display) : FDisplay(display) {}
    TProgressHider(const TProgressHider&) = delete;
    TProgressHider& operator=(const TProgressHider&) = delete;
    ~TProgressHider()
    {
        try {
            FDisplay.HideProgress();
        } catch (...) {
        }
    }

private:
    IProgressDisplay& FDisplay;
};

// Runs step(i) for i from 0 to n - 1 and moves the display to i at the first i of every block of
// ProgressBlock and at the last one: a pass over millions of samples repaints the display a few hundred
// times, not once per sample, and still ends at n - 1.
constexpr int64_t ProgressBlock = 4096;
template <class TStep>
void StepInBlocks(IProgressDisplay& display, int64_t n, TStep&& step)
{
    for (int64_t start = 0; start < n; start += ProgressBlock) {
        const int64_t end = start + ProgressBlock < n ? start + ProgressBlock : n;
        display.StepProgress(static_cast<int32_t>(start));
        for (int64_t i = start; i < end; ++i)
            step(i);
        if (end == n && end - 1 > start)
            display.StepProgress(static_cast<int32_t>(end - 1));
    }
}

// What the display's caption label, percentage label and bar show. The window keeps one, forwards the
// three calls to it and draws its state.
class TProgressModel {
public:
    static constexpr const char* IdleCaption = "Parsing session data...";
    static constexpr const char* IdlePercent = "0%";

    // A maximum of 0 is taken as 1; a negative one is kept. Position 0, percentage "0%", shown.
    void Show(std::string caption, int32_t maximum);
    // Moves the bar and sets the percentage of the position in the current maximum.
    void Step(int32_t position);
    // Back to idle: hidden, idle texts, position 0; the maximum stays. Never throws: without the memory
    // for the idle caption the caption is left empty.
    void Hide() noexcept;

    bool Visible() const { return FVisible; }
    const std::string& Caption() const { return FCaption; }
    const std::string& PercentText() const { return FPercent; }
    int32_t Minimum() const { return 0; }
    int32_t Maximum() const { return FMaximum; }
    int32_t Position() const { return FPosition; }

    // position * 100 / maximum rounded to the nearest integer, halves to even, followed by " %".
    static std::string PercentText(int32_t position, int32_t maximum);

private:
    bool FVisible = false;
    std::string FCaption = IdleCaption;
    std::string FPercent = IdlePercent;
    int32_t FMaximum = 100;
    int32_t FPosition = 0;
};
