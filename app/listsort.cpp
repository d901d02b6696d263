/*
 * Works out the sort arrows and the table order that a header click gives.
 */
#include "app/listsort.h"

THeaderClick HeaderClick(const TListSort& current, int clicked, bool timeOnly)
{
    THeaderClick r;
    // An ignored click keeps the arrows and reports the order they already mean.
    if (timeOnly && clicked != 0) {
        r.Ignored = true;
        r.Sort = current;
        r.Order = current.Arrow == saDown ? TSortOrder::Ascending : TSortOrder::Descending;
        return r;
    }
    TSortArrow arrow;
    if (clicked == current.Column)
        arrow = current.Arrow == saUp ? saDown : saUp;
    else
        arrow = current.Arrow;
    r.Sort = {clicked, arrow};
    r.Order = arrow == saDown ? TSortOrder::Ascending : TSortOrder::Descending;
    return r;
}
