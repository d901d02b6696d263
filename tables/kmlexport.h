// The KML file of a GPS track: a KML 2.2 document with the model's name, five line styles and one
// absolute-altitude line string of the track's points. CR LF line ends; the byte-order mark is the
// file's (exportfile.h).
#pragma once

#include "tables/exportfile.h"
#include "tables/progress.h"
#include "tables/table.h"

#include <string>
#include <string_view>

// The text with "&", "<", ">", '"' and "'" written as XML entities and the control characters that XML
// cannot hold (all below 32 but tab, CR and LF) left out.
std::string XmlEscaped(std::string_view text);

// Writes the KML of a GPS table (the scratch copy of the GPS page's table) in its current order: a point
// "longitude,latitude,altitude" (8, 8 and 2 decimals, altitude in metres) per record whose longitude and
// latitude are both non-zero and that does not repeat all three values of the last written point.
// `imperial`: the table's altitudes are feet. Steps the progress display once per record, from 0. A table
// with records but without the fields `Longitude`, `Latitude` or `Alt` throws TTableError.
void WriteKml(const TTable& table, std::string_view modelName, bool imperial, IProgressDisplay& progress,
              ITextSink& out);
