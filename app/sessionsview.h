// The sessions list `lvSessions`: the grouped rows of TSessionsModel with its index mapping (which
// session a row stands for, the row of a session), the selected session, the texts of a session's row
// and the column widths. Group headers span their row; a click on one keeps the selected session.
// Leaving a session and selecting another are told as two SelectItem signals, the leaving first;
// filling and clearing the rows tell nothing. What the cells say is in sessionslist.h.
#pragma once

#include "app/sessionslist.h"
#include "core/session.h"

#include <QStringList>
#include <QTreeView>

#include <vector>

class QItemSelection;
class TSessionsModel;

class TSessionsView final : public QTreeView {
    Q_OBJECT
public:
    // The list with its model, its columns at their design widths, grid lines, whole-row single
    // selection and a selection that stays visible when the list loses focus.
    explicit TSessionsView(QWidget* parent = nullptr);

    // Lists the sessions, grouped, the group of the file's first session open and the others
    // collapsed; the sessions must stay unchanged until the next Fill or Clear. Throws std::bad_alloc
    // when memory runs out; the list then stays as it was.
    void Fill(const TSessionList& sessions, int timeZoneIndex, const TClockFormat& format);
    // Removes every row; no session is left.
    void Clear();
    // A new time zone or clock format: the duration cells change and the columns widen to fit.
    void SetClockDisplay(int timeZoneIndex, const TClockFormat& format);
    // Widens the columns that are narrower than their caption or their widest text.
    void FitColumns(int timeZoneIndex, const TClockFormat& format);

    // The number of sessions listed.
    int SessionCount() const;
    // The selected session (its index in the list of sessions); -1 when none.
    int SelectedSession() const;
    // Selects a session's row as a click does (-1 clears the selection).
    void SelectSession(int session);
    // Drops the selection without telling anyone: a session that could not be shown is not left.
    void DropSelection();
    // The six cells of a session's row; empty for a session that is not listed.
    QStringList SessionRowTexts(int session) const;
    // The cell of a session's row; invalid for a session that is not listed.
    QModelIndex SessionIndex(int session, int column = 0) const;

    void reset() override;

signals:
    // The selection handler's two calls: a session left (selected false), a session selected.
    void SelectItem(int session, bool selected);

protected:
    // A group header spans its row. The view is told so for the headers it is about to paint, so that a
    // log of very many models costs nothing for the headers nobody looks at.
    void paintEvent(QPaintEvent* event) override;
    // A row that cannot be selected (a group header) becomes the current row and leaves the selection as
    // it is; only picking another session changes it.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    // The first session among the indexes; -1 when none.
    int SessionIn(const QModelIndexList& indexes) const;
    // The same for the rows of a selection, without allocating: the selection handler finds its session
    // also when memory has run out.
    int SessionIn(const QItemSelection& selection) const;

    TSessionsModel* FModel;
    bool FQuiet = false;         // the rows change: no selection signals
    std::vector<bool> FSpanned;  // per group row
};

// The selected row of the list as an index into the sessions it lists; -1 when no row is selected or
// its session is no longer there.
int SelectedSessionRow(const TSessionsView& list, const TSessionList& sessions);
