// The altitude-zero offsets window: the marks the last build of the selected flight met, with their time,
// offset, file position and raw bytes; the user picks marks to delete, and a confirmed Save takes them out
// of the flight. The Offsets buttons of the altimeter, variometer and GPS pages open it.
#pragma once

#include "app/services.h"
#include "core/sensordata.h"
#include "core/session.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QAction;
class QPushButton;
class QTableView;
class TAltZeroSensor;

// The texts of a mark's row, in column order.
enum TOffsetColumn : int { ocTimestamp, ocOffset, ocFilePosition, ocRawData, OffsetColumnCount };
using TOffsetTexts = std::array<QString, OffsetColumnCount>;

// The time text; the offset (the negated mark altitude in the user's length unit, two decimals); the
// file position ("<user defined>" for a mark the user made, else at least 8 upper-case hex digits);
// the 14 payload bytes, each as two hex digits and a blank.
TOffsetTexts OffsetTexts(const TAltZeroSensor& mark, TLengthUnits units);

// The confirmation a close with pending deletions asks: for Save (accepted) or for any other close.
inline constexpr const char* DeleteOffsetsQuestion =
    "Are you sure you want to deleted the offsets from the telemetry session?";
inline constexpr const char* DiscardOffsetsQuestion = "Are you sure you want to disacard changes?";

// The list's rows: one per mark still listed, each keeping its mark.
class TOffsetsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Add(const TAltZeroSensor& mark, TLengthUnits units);
    // Removes the row and answers its mark.
    const TAltZeroSensor* Take(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct TRow {
        TOffsetTexts Texts;
        const TAltZeroSensor* Mark;
    };
    std::vector<TRow> FRows;
};

class TfmOffsets final : public QDialog {
    Q_OBJECT
public:
    // Questions go through messages.
    explicit TfmOffsets(IMessageService& messages, QWidget* parent = nullptr);

    // Lists a mark (in the order given).
    void AddOffset(const TAltZeroSensor& mark, TLengthUnits units);
    // The marks the user deleted from the list, in the order deleted. The window never owns them.
    const std::vector<const TAltZeroSensor*>& AltZeros() const { return FAltZeros; }

    // Every close (Save, Cancel, Esc, the window's close box) passes here: with deletions pending it asks
    // first and stays open on No.
    void done(int result) override;
    // Showing the window first fits the list's columns to its rows.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Each column at least as wide as its caption and its widest text; the list at least as wide as
    // its columns.
    void FitColumns();
    void acDeleteExecute();
    void acSaveExecute();
    void acCancelExecute();
    // The actions' enabled states.
    void acDeleteUpdate();
    void acSaveUpdate();
    bool FormCloseQuery(int result);
    int SelectedRow() const;

    IMessageService& FMessages;
    std::vector<const TAltZeroSensor*> FAltZeros;
    TOffsetsModel* FModel;
    QTableView* lvOffsets;
    QAction* acDelete;
    QAction* acSave;
    QAction* acCancel;
};

// The Offsets buttons' command: lists the marks of the selected flight's build (`altZeros`) and, after a
// confirmed Save with deletions, takes the deleted marks out of the session and out of `altZeros`.
// Answers whether marks were removed (the flight's tables are then to be built again).
bool EditAltZeroOffsets(QWidget* owner, IMessageService& messages, TTelemetrySession& session,
                        std::vector<const TAltZeroSensor*>& altZeros, TLengthUnits units);
