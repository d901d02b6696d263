/*
 * A tree view over TSessionsModel that shows sessions under their group rows, turns selection
 * changes into SelectItem signals and sizes its columns from the widest texts. FQuiet is set
 * around every change that rebuilds or clears rows or drops the selection, so SelectionChanged
 * stays silent then; user clicks and SelectSession do go through it. Group rows are made to span
 * the whole row lazily while painting, tracked per group in FSpanned, which reset empties.
 */
#include "app/sessionsview.h"

#include "app/listaccessibility.h"
#include "app/sessionsmodel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

TSessionsView::TSessionsView(QWidget* parent) : QTreeView(parent), FModel(new TSessionsModel(this))
{
    setModel(FModel);
    setAccessibleName(QStringLiteral("Sessions"));
    setItemDelegate(new TGridLinesDelegate(this));
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Header clicks are turned off, and the last column keeps its width instead of stretching to
    // the viewport.
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    for (int c = 0; c < SessionColumnCount; ++c)
        setColumnWidth(c, SessionColumns[c].Width);
    // The selection stays visible when the list loses focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    // Every selection change, from clicks or from SelectSession, reaches SelectionChanged, which
    // FQuiet can mute.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TSessionsView::SelectionChanged);
}

void TSessionsView::Fill(const TSessionList& sessions, int timeZoneIndex, const TClockFormat& format)
{
    // The model resets quietly and without repaints. Both settings are restored on the normal path
    // and, before rethrowing, on the error path, so a failed fill does not leave the list muted or
    // frozen.
    FQuiet = true;
    setUpdatesEnabled(false);
    try {
        FModel->SetSessions(sessions, timeZoneIndex, format);
        // Groups follow the order of their first session, so group 0 holds the list's first
        // session.
        setExpanded(FModel->GroupIndex(0), true);
    } catch (...) {
        setUpdatesEnabled(true);
        FQuiet = false;
        throw;
    }
    setUpdatesEnabled(true);
    FQuiet = false;
}

void TSessionsView::Clear()
{
    // Removing the rows is no leaving of a session.
    FQuiet = true;
    FModel->Clear();
    FQuiet = false;
}

void TSessionsView::SetClockDisplay(int timeZoneIndex, const TClockFormat& format)
{
    FModel->SetClockDisplay(timeZoneIndex, format);
    // Fitting runs after the model change, so the widths match the new duration texts.
    FitColumns(timeZoneIndex, format);
}

void TSessionsView::FitColumns(int timeZoneIndex, const TClockFormat& format)
{
    QHeaderView* head = header();
    QStyle* st = style();
    const QFontMetrics metrics(font());
    // The margin on each side is the style's focus-frame margin plus one pixel.
    const int margin = st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    for (int c = 0; c < SessionColumnCount; ++c) {
        QStyleOptionHeader option;
        option.initFrom(head);
        option.text = QString::fromLatin1(SessionColumns[c].Caption);
        option.orientation = Qt::Horizontal;
        int width = std::max(SessionColumns[c].Width,
                             st->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), head).width());
        int widest = 0;
        for (const QString& text : WidestSessionTexts(static_cast<TSessionColumn>(c), timeZoneIndex, format))
            widest = std::max(widest, metrics.horizontalAdvance(text));
        // The first column's cells stand indented below their group.
        const int indent = c == 0 ? indentation() : 0;
        // Example: a widest text of 120, a margin of 3 and column 0 with indentation 20 give 120 +
        // 6 + 1 + 20 = 147.
        width = std::max(width, widest + 2 * margin + 1 + indent);
        // Columns are only widened, never narrowed, so a wider width already set is kept.
        if (columnWidth(c) < width)
            setColumnWidth(c, width);
    }
}

int TSessionsView::SessionCount() const
{
    return FModel->SessionCount();
}

int TSessionsView::SessionIn(const QModelIndexList& indexes) const
{
    // The first index that maps to a session wins; group rows give -1 and are skipped.
    for (const QModelIndex& index : indexes)
        if (const int session = FModel->SessionOf(index); session >= 0 && session < FModel->SessionCount())
            return session;
    return -1;
}

int TSessionsView::SessionIn(const QItemSelection& selection) const
{
    // Each range is walked row by row through the model's index, so no index list is built.
    for (const QItemSelectionRange& range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (const int session = FModel->SessionOf(FModel->index(row, 0, range.parent()));
                session >= 0 && session < FModel->SessionCount())
                return session;
    return -1;
}

int TSessionsView::SelectedSession() const
{
    // selectedRows gives the column-0 indexes of fully selected rows.
    return SessionIn(selectionModel()->selectedRows());
}

void TSessionsView::SelectSession(int session)
{
    // A negative or unlisted session clears the selection. Clearing is not quiet here, so a
    // selected session is reported as left.
    const QModelIndex index = session < 0 ? QModelIndex() : SessionIndex(session);
    if (!index.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    // The current index and the selection move together with the whole row selected, as a click
    // does; SelectionChanged then emits the signals.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TSessionsView::DropSelection()
{
    FQuiet = true;
    selectionModel()->clearSelection();
    FQuiet = false;
}

QStringList TSessionsView::SessionRowTexts(int session) const
{
    QStringList texts;
    const QModelIndex index = SessionIndex(session);
    // The texts come from the model's data, so they use the clock display last given to the model.
    for (int c = 0; index.isValid() && c < SessionColumnCount; ++c)
        texts << index.siblingAtColumn(c).data().toString();
    return texts;
}

QModelIndex TSessionsView::SessionIndex(int session, int column) const
{
    return FModel->SessionIndex(session, column);
}

void TSessionsView::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Changes made while filling, clearing or dropping the selection are not reported.
    if (FQuiet)
        return;
    // Leaving a session is told before selecting the next one.
    if (const int left = SessionIn(deselected); left >= 0)
        emit SelectItem(left, false);
    if (const int chosen = SessionIn(selected); chosen >= 0)
        emit SelectItem(chosen, true);
}

QItemSelectionModel::SelectionFlags TSessionsView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const
{
    // A non-selectable row, such as a group header, only becomes current; the selection stays on
    // the session.
    if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
        return QItemSelectionModel::Current;
    return QTreeView::selectionCommand(index, event);
}

void TSessionsView::reset()
{
    // The rows after a reset may be other groups, so the span record is emptied and each header is
    // spanned again when next painted.
    FSpanned.clear();
    QTreeView::reset();
}

void TSessionsView::paintEvent(QPaintEvent* event)
{
    if (model()) {
        const int bottom = viewport()->height();
        // Walks the visible rows from the top edge down and stops at the first row below the
        // viewport, so only shown headers are touched.
        for (QModelIndex index = indexAt(QPoint(0, 0)); index.isValid(); index = indexBelow(index)) {
            if (visualRect(index).top() > bottom)
                break;
            // Session rows have a group parent and need no span.
            if (index.parent().isValid())
                continue;
            const auto row = static_cast<size_t>(index.row());
            // The record grows to the current group count on demand; the bounds check after it
            // still holds if the row lies past rowCount.
            if (row >= FSpanned.size())
                FSpanned.resize(static_cast<size_t>(model()->rowCount()));
            if (row < FSpanned.size() && !FSpanned[row]) {
                FSpanned[row] = true;
                // Each group row is spanned once; later paints see its flag and skip the call.
                setFirstColumnSpanned(index.row(), QModelIndex(), true);
            }
        }
    }
    QTreeView::paintEvent(event);
}

int SelectedSessionRow(const TSessionsView& list, const TSessionList& sessions)
{
    const int row = list.SelectedSession();
    // A row past the end of the given list counts as none; -1 passes through unchanged.
    return row < static_cast<int>(sessions.size()) ? row : -1;
}
