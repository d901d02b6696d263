/*
 * Places batteries in the two smart-battery tables and shows or hides their cell fields from each
 * identified battery's cell count. Table lookup goes through TSensorTables by name.
 */
#include "tables/smartbatt.h"

#include <algorithm>

const char* SmartBattTableName(int which) { return which == 0 ? "vtSmartBatt1" : "vtSmartBatt2"; }

// A battery reporting 20 cells gives 18. A count of 0 or less leaves no cell field shown.
int SmartBattCellCount(const TSmartBatteryId& id) { return std::min<int>(id.Cells, SmartBattCellFields); }

std::vector<int> MarkSmartBattCellFields(TSensorTables& tables, const TSmartBatteryInfos& batteries)
{
    std::vector<int> changed;
    for (const TSmartBatteryInfo& b : batteries) {
        const int which = SmartBattTableOf(b.Index);
        if (!b.IdSet || which < 0)
            continue;
        // Throws TTableError when the named table does not exist.
        TTable& t = tables[SmartBattTableName(which)];
        const int cells = SmartBattCellCount(b.Id);
        for (int i = 0; i < SmartBattCellFields; ++i) {
            TField& f = t.Fields(SmartBattFirstCellField + i);
            const bool present = i < cells;
            f.Visible = present;
            if (present)
                f.EditMask.clear();
            else
                f.EditMask.assign(1, '-');
        }
        // Two batteries in the same table each mark it, the later one's marks remaining, and the
        // table is listed once.
        if (std::find(changed.begin(), changed.end(), which) == changed.end())
            changed.push_back(which);
    }
    return changed;
}
