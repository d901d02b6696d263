#include "app/datacontrols.h"

void EnableDataControls(TDataControls& c, bool enabled, const TDataContext& x)
{
    c.GraphEnabled = enabled;
    c.CombineEnabled = enabled;
    c.ExportAllEnabled = x.ListHasRows;
    c.ExportEnabled = x.ListHasRows && (c.ExportAllChecked || enabled);
}

void UpdateGraphButton(TDataControls& c, const TDataContext& x)
{
    c.GraphEnabled = x.VisibleTabs > 0 && (c.CombineChecked || !x.TextGenActive);
}

void UpdateMixCheckBox(TDataControls& c, const TDataContext& x)
{
    c.CombineEnabled = x.VisibleTabs > 1;
    if (!c.CombineEnabled && c.CombineChecked) {
        c.CombineChecked = false;
        CombineClicked(c, x);
    }
}

void CombineClicked(TDataControls& c, const TDataContext& x)
{
    if (c.CombineChecked && c.ExportAllChecked) {
        c.ExportAllChecked = false;
        ExportAllClicked(c, x);
    }
    UpdateGraphButton(c, x);
}

void ExportAllClicked(TDataControls& c, const TDataContext& x)
{
    c.ExportEnabled = x.ListHasRows && (c.ExportAllChecked || x.RowSelected);
}

void SessionsListChanged(TDataControls& c, const TDataContext& x)
{
    c.ExportAllEnabled = x.ListHasRows;
    if (!x.ListHasRows)
        c.ExportEnabled = false;
}
