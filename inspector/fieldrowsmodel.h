// The rows of a field list (Field, Type, Data), read-only.
#pragma once

#include "inspector/rawrecord.h"

#include <QAbstractTableModel>

#include <vector>

class TFieldRowsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // New rows reset the model.
    void SetRows(std::vector<TFieldRow> rows);
    const std::vector<TFieldRow>& Rows() const { return FRows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TFieldRow> FRows;
};
