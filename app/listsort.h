// Header clicks of a sensor list: which column carries the sort arrow, which way it points, and how the
// table is ordered. The arrow pointing down means ascending order. No widgets.
#pragma once

#include <cstdint>
#include <optional>

enum TSortArrow : uint8_t { saNone, saUp, saDown };

struct TListSort {
    int Column = 0;  // the column that carries the arrow (the others carry none)
    TSortArrow Arrow = saDown;
    friend bool operator==(const TListSort&, const TListSort&) = default;
};

// After every build a list is sorted by time, ascending.
inline constexpr TListSort TimeSort{0, saDown};

enum class TSortOrder : uint8_t { Ascending, Descending };

struct THeaderClick {
    bool Ignored = false;
    TListSort Sort;    // the arrows afterwards
    TSortOrder Order;  // how the clicked column's field orders the table
};

// A click on column `clicked`. With time-only set (time-gap marks on, post-processing None) only the
// time column (0) may be clicked. The arrow column flips between down and up (none counts as down);
// another column takes over the arrow as it was and leaves the old column without one. Down sorts
// ascending, up and none descending.
THeaderClick HeaderClick(const TListSort& current, int clicked, bool timeOnly);

// The index field names of a sort by one field: "Speed ASC", "RF Mode DESC".
inline const char* OrderSuffix(TSortOrder order) { return order == TSortOrder::Ascending ? " ASC" : " DESC"; }
