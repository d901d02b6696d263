/*
 * Keeps the data buttons and check boxes consistent. The free functions apply the enabling rules
 * to a plain TDataControls snapshot, given a TDataContext read from the list and pages.
 * TDataControlsBinding reads the widgets into a snapshot, runs one rule and writes every state
 * back. Because the rules call each other on the snapshot (checking Combine clears Export all and
 * re-evaluates Export), the whole cascade settles before any widget is touched.
 */
#include "app/datacontrols.h"

#include "app/pagedefs.h"
#include "app/sensorpages.h"
#include "app/sessionsview.h"

#include <QCheckBox>
#include <QPushButton>

void EnableDataControls(TDataControls& c, bool enabled, const TDataContext& x)
{
    c.GraphEnabled = enabled;
    c.CombineEnabled = enabled;
    c.ExportAllEnabled = x.ListHasRows;
    // Export needs rows, and then Export all checked or `enabled`; for example, rows present,
    // `enabled` false and Export all unchecked leave Export disabled.
    c.ExportEnabled = x.ListHasRows && (c.ExportAllChecked || enabled);
}

void UpdateGraphButton(TDataControls& c, const TDataContext& x)
{
    // On the text generator page the graph needs Combine checked; elsewhere one visible tab is
    // enough.
    c.GraphEnabled = x.VisibleTabs > 0 && (c.CombineChecked || !x.TextGenActive);
}

void UpdateMixCheckBox(TDataControls& c, const TDataContext& x)
{
    c.CombineEnabled = x.VisibleTabs > 1;
    // Losing the second visible tab unchecks Combine and re-runs its click rule, so the Graph
    // button follows.
    if (!c.CombineEnabled && c.CombineChecked) {
        c.CombineChecked = false;
        CombineClicked(c, x);
    }
}

void CombineClicked(TDataControls& c, const TDataContext& x)
{
    // Combine and Export all exclude each other: with Combine checked, Export all is cleared and
    // Export updated.
    if (c.CombineChecked && c.ExportAllChecked) {
        c.ExportAllChecked = false;
        ExportAllClicked(c, x);
    }
    UpdateGraphButton(c, x);
}

void ExportAllClicked(TDataControls& c, const TDataContext& x)
{
    // Without Export all, a selected row is needed.
    c.ExportEnabled = x.ListHasRows && (c.ExportAllChecked || x.RowSelected);
}

void SessionsListChanged(TDataControls& c, const TDataContext& x)
{
    c.ExportAllEnabled = x.ListHasRows;
    // Export is only switched off here; it is not switched on when rows appear.
    if (!x.ListHasRows)
        c.ExportEnabled = false;
}

// --- The window's controls ----------------------------------------------------------------------

TDataControlsBinding::TDataControlsBinding(const TControls& controls, const TSessionsView& list,
                                           const TSessionList& sessions, const TSensorPages& pages, QObject* parent)
    : QObject(parent),
      FControls(controls),
      FList(list),
      FSessions(sessions),
      FPages(pages)
{
    // clicked is not emitted by the setChecked calls in WriteDataControls, so writing a snapshot
    // back doesn't re-enter these handlers.
    connect(FControls.cbCombine, &QCheckBox::clicked, this, &TDataControlsBinding::cbCombineClick);
    connect(FControls.cbExportAll, &QCheckBox::clicked, this, &TDataControlsBinding::cbExportAllClick);
}

TDataControls TDataControlsBinding::ReadDataControls() const
{
    const TControls& w = FControls;
    // The order follows TDataControls' members as WriteDataControls writes them: graph, combine
    // enabled and checked, export all enabled and checked, export.
    return {w.btGraphData->isEnabled(), w.cbCombine->isEnabled(),   w.cbCombine->isChecked(),
            w.cbExportAll->isEnabled(), w.cbExportAll->isChecked(), w.btExport->isEnabled()};
}

TDataContext TDataControlsBinding::DataContext() const
{
    // A selected row counts only when SelectedSessionRow gives 0 or more.
    return {FList.SessionCount() > 0, SelectedSessionRow(FList, FSessions) >= 0, FPages.VisibleTabCount(),
            FPages.ActivePage() == TextGenPage};
}

void TDataControlsBinding::WriteDataControls(const TDataControls& c)
{
    const TControls& w = FControls;
    w.btGraphData->setEnabled(c.GraphEnabled);
    w.cbCombine->setEnabled(c.CombineEnabled);
    w.cbCombine->setChecked(c.CombineChecked);
    w.cbExportAll->setEnabled(c.ExportAllEnabled);
    w.cbExportAll->setChecked(c.ExportAllChecked);
    w.btExport->setEnabled(c.ExportEnabled);
}

bool TDataControlsBinding::ExportAllChecked() const
{
    return FControls.cbExportAll->isChecked();
}

bool TDataControlsBinding::MixChecked() const
{
    return FControls.cbCombine->isChecked();
}

void TDataControlsBinding::EnableDataControls(bool enabled)
{
    TDataControls c = ReadDataControls();
    ::EnableDataControls(c, enabled, DataContext());
    WriteDataControls(c);
}

void TDataControlsBinding::UpdateGraphButton()
{
    TDataControls c = ReadDataControls();
    ::UpdateGraphButton(c, DataContext());
    WriteDataControls(c);
}

void TDataControlsBinding::UpdateMixCheckBox()
{
    TDataControls c = ReadDataControls();
    ::UpdateMixCheckBox(c, DataContext());
    WriteDataControls(c);
}

void TDataControlsBinding::cbCombineClick()
{
    TDataControls c = ReadDataControls();
    CombineClicked(c, DataContext());
    WriteDataControls(c);
}

void TDataControlsBinding::cbExportAllClick()
{
    TDataControls c = ReadDataControls();
    ExportAllClicked(c, DataContext());
    WriteDataControls(c);
}

void TDataControlsBinding::lvSessionsChange()
{
    TDataControls c = ReadDataControls();
    SessionsListChanged(c, DataContext());
    WriteDataControls(c);
}
