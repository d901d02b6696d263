/*
 * Builds and strips the scratch table. PrepareTempTable copies the source's field definitions and
 * opens the table, so that Open creates matching fields, then carries over per-field display
 * settings. CopyToTempTable relies on that field-for-field match: it inserts each source row
 * through the insert buffer and indexes the copy by field 0. DropTempTable removes rows, closes
 * the table, then drops the index and the definitions.
 */
#include "tables/scratchtable.h"

#include <exception>

void PrepareTempTable(TTable& temp, const TTable& source)
{
    temp.ClearFieldDefs();
    for (const auto& def : source.FieldDefs())
        temp.AddFieldDef(def);
    // Open builds the fields from the definitions just added, so field i here corresponds to
    // source field i.
    temp.Open();
    for (int i = 0; i < temp.FieldCount(); ++i) {
        TField& f = temp.Fields(i);
        const TField& s = source.Fields(i);
        f.Visible = s.Visible;
        if (f.IsNumeric())
            f.DisplayFormat = s.DisplayFormat;
        if (s.OnGetText != thNone)
            f.OnGetText = s.OnGetText;
        else if (i == 0)
            f.OnGetText = thTimestamp;
    }
}

void CopyToTempTable(TTable& temp, TTable& source, IProgressDisplay& progress)
{
    const int fields = source.FieldCount();
    for (int i = 0; i < fields; ++i)
        temp.Fields(i).Caption = source.Fields(i).DisplayLabel();
    source.First();
    const uint32_t rows = source.RecordCount();
    for (uint32_t k = 0; k < rows; ++k) {
        progress.StepProgress(static_cast<int32_t>(k));
        temp.Insert();
        // A failed SetValue is held back until Post or Cancel has ended the insert, so the scratch
        // table is browsing again when the error leaves.
        std::exception_ptr valueError;
        try {
            for (int i = 0; i < fields; ++i)
                temp.Fields(i).SetValue(source.Fields(i).AsVariant());
        } catch (...) {
            valueError = std::current_exception();
        }
        try {
            temp.Post();
        } catch (const TTableError&) {
            temp.Cancel();  // a row that cannot be stored is left out
        }
        if (valueError)
            std::rethrow_exception(valueError);
        source.Next();
    }
    // Set once every row is in: on the open table this rebuilds the order and sorts it a single
    // time.
    temp.SetIndexFieldNames(temp.Fields(0).FieldName() + " ASC");
}

void DropTempTable(TTable& temp)
{
    temp.Clear();
    temp.Close();
    temp.SetIndexFieldNames("");
    temp.ClearFieldDefs();
}
