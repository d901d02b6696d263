// The sessions list's model: one row per group of sessions (model name and type) with the sessions of
// the group under it; it keeps per session only its group and makes a cell's text when the view
// (TSessionsView, sessionsview.h) asks for it, from the session and the clock display it was given.
#pragma once

#include "app/sessionslist.h"
#include "core/session.h"

#include <QAbstractItemModel>
#include <QFont>

#include <cstdint>
#include <vector>

class TSessionsModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TSessionsModel(QObject* parent = nullptr);

    // Lists the sessions, grouped; the list must stay unchanged until the next SetSessions or Clear.
    // Throws std::bad_alloc when memory runs out; the model then stays as it was.
    void SetSessions(const TSessionList& sessions, int timeZoneIndex, const TClockFormat& format);
    void Clear();
    // A new time zone or clock format: the duration cells change.
    void SetClockDisplay(int timeZoneIndex, const TClockFormat& format);

    int GroupCount() const { return static_cast<int>(FGroups.Count()); }
    int SessionCount() const { return static_cast<int>(FGroups.GroupOf.size()); }
    // The session (index into the list) of a row, from an index of any of its cells; -1 for a group row.
    int SessionOf(const QModelIndex& index) const;
    // The cell of a session's row; invalid for a session outside the list.
    QModelIndex SessionIndex(int session, int column = 0) const;
    QModelIndex GroupIndex(int group) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // An index's internal id: 0 for a group row, 1 + the group for a session row.
    static bool IsGroupRow(const QModelIndex& index) { return index.internalId() == 0; }

    // The members of group g, or 0 for a group outside the list.
    int GroupSize(size_t group) const;

    const TSessionList* FSessions = nullptr;
    TSessionGroups FGroups;
    int FTimeZoneIndex = 0;
    TClockFormat FClockFormat;
    QFont FGroupFont;
};
