// A progress display for tests: records every call as a line and keeps the display's state.
#pragma once

#include "tables/progress.h"

#include <string>
#include <vector>

class TProgressRecorder final : public IProgressDisplay {
public:
    void ShowProgress(const std::string& caption, int32_t maximum) override
    {
        Calls.push_back("show " + caption + " " + std::to_string(maximum));
        Model.Show(caption, maximum);
    }
    void StepProgress(int32_t position) override
    {
        Calls.push_back("step " + std::to_string(position));
        Model.Step(position);
    }
    void HideProgress() override
    {
        Calls.push_back("hide");
        Model.Hide();
    }

    std::vector<std::string> Calls;
    TProgressModel Model;
};
