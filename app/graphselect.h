// The field-selection dialog of the mixed graph and the mixed CSV export: the offered fields grouped by
// page, each with a check box. It edits a TFieldSelection, which takes the check marks when the dialog
// closes with OK; ChooseMixedFields runs the whole choice as both commands start it.
#pragma once

#include "app/fieldselection.h"

#include <QDialog>

#include <string_view>

class QTreeWidget;
class TSensorPages;

class TfmGraphSelect final : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Select Data for Graph";

    TfmGraphSelect(TFieldSelection& selection, QWidget* owner);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFieldSelection& FSelection;
    QTreeWidget* lvSensors;
};

// What the user chose, and whether the dialog closed with OK.
struct TMixedFieldChoice {
    bool Accepted = false;
    TSelectedTables Chosen;  // empty when nothing was checked
};

// The choice of a mixed graph (forCsv false) or of the mixed CSV export: the selection filled from the
// pages, the stored marks of the model restored, the dialog shown modally over owner; on OK the marks are
// stored and the chosen fields marked (CollectSelectedFields). On Cancel nothing is stored or marked.
TMixedFieldChoice ChooseMixedFields(QWidget* owner, const TSensorPages& pages, TSettingsStore& store,
                                    std::string_view modelName, bool forCsv, bool noStore);
