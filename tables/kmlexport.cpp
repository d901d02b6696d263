/*
 * Writes a KML document line by line to a text sink: the fixed header and style blocks, then one
 * placemark whose coordinates are the table's points in its current order, then the closing tags.
 * TKmlLines puts each line's indent in front and the export line end after it; XmlEscaped guards
 * the model name, the only text taken from the caller.
 */
#include "tables/kmlexport.h"

#include "tables/numberformat.h"

#include <optional>

namespace {

// Multiplies feet into metres.
constexpr double MetresPerFoot = 0.3048;

struct TKmlStyle {
    const char* Id;
    const char* LineColour;
    const char* PolyColour;
};

// Each style is written as given, as a LineStyle of width 4 and a PolyStyle; the placemark refers
// only to yellowLineGreenPoly.
constexpr TKmlStyle KmlStyles[] = {
    {"RedLine", "7f0000ff", "7f0000ff"},
    {"OrangeLine", "7f0085ff", "7f0085ff"},
    {"GreenLine", "7f00ff00", "7f00ff00"},
    {"YellowLine", "7f00ffff", "7f00ffFF"},
    {"yellowLineGreenPoly", "7f00ffff", "7f00ff00"},
};

class TKmlLines {
public:
    explicit TKmlLines(ITextSink& out) : FOut(out) {}
    void Add(int indent, std::string_view text)
    {
        // One string is reused for every line, so a long track allocates only while that string
        // grows.
        FLine.assign(static_cast<size_t>(indent), ' ');
        FLine.append(text);
        FLine.append(ExportLineEnd);
        FOut.Write(FLine);
    }

private:
    ITextSink& FOut;
    std::string FLine;
};

struct TPoint {
    float Longitude;
    float Latitude;
    float Altitude;
    bool operator==(const TPoint&) const = default;
};

}  // namespace

std::string XmlEscaped(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '"': s += "&quot;"; break;
        case '\'': s += "&apos;"; break;
        default:
            // The unsigned cast keeps bytes 128 to 255, so UTF-8 sequences pass unchanged; other
            // bytes below 32 are dropped.
            if (static_cast<unsigned char>(c) >= 32 || c == '\t' || c == '\r' || c == '\n')
                s.push_back(c);
        }
    }
    return s;
}

void WriteKml(const TTable& table, std::string_view modelName, bool imperial, IProgressDisplay& progress,
              ITextSink& out)
{
    TKmlLines k(out);
    k.Add(0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
    k.Add(0, R"(<kml xmlns="http://www.opengis.net/kml/2.2">)");
    k.Add(2, "<Document>");
    k.Add(4, "<name>" + XmlEscaped(modelName) + "</name>");
    k.Add(4, "<description></description>");
    for (const TKmlStyle& s : KmlStyles) {
        k.Add(4, std::string("<Style id=\"") + s.Id + "\">");
        k.Add(6, "<LineStyle>");
        k.Add(8, std::string("<color>") + s.LineColour + "</color>");
        k.Add(8, "<width>4</width>");
        k.Add(6, "</LineStyle>");
        k.Add(6, "<PolyStyle>");
        k.Add(8, std::string("<color>") + s.PolyColour + "</color>");
        k.Add(6, "</PolyStyle>");
        k.Add(4, "</Style>");
    }
    k.Add(4, "<Placemark>");
    k.Add(6, "<name>Absolute</name>");
    k.Add(6, "<description>Flight Path</description>");
    k.Add(6, "<styleUrl>#yellowLineGreenPoly</styleUrl>");
    k.Add(6, "<LineString>");
    k.Add(8, "<extrude>0</extrude>");
    k.Add(8, "<tessellate>0</tessellate>");
    k.Add(8, "<altitudeMode>absolute</altitudeMode>");
    k.Add(8, "<coordinates>");

    const uint32_t rows = table.RecordCount();
    // The fields are looked up only when there are records, so an empty table writes an empty
    // coordinates element without needing them.
    if (rows > 0) {
        const TField& longitude = table.FieldByName("Longitude");
        const TField& latitude = table.FieldByName("Latitude");
        const TField& altitude = table.FieldByName("Alt");
        auto single = [](const TField& f, uint32_t row) {
            // A Null cell reads as 0, so a Null longitude or latitude makes the row be skipped
            // below.
            return f.IsNullAt(row) ? 0.0f : static_cast<float>(f.ValueAt(row).AsDouble());
        };
        std::optional<TPoint> last;
        std::string point;
        for (uint32_t i = 0; i < rows; ++i) {
            progress.StepProgress(static_cast<int32_t>(i));
            const uint32_t row = table.RowAt(i);
            TPoint p{single(longitude, row), single(latitude, row), single(altitude, row)};
            if (imperial)
                p.Altitude = static_cast<float>(p.Altitude * MetresPerFoot);
            // A skipped row leaves last unchanged, so only repeats of the last written point are
            // dropped, even across skipped rows.
            if (p.Longitude == 0 || p.Latitude == 0 || (last && p == *last))
                continue;
            last = p;
            point = FormatFixed(p.Longitude, 8);
            point += ',';
            point += FormatFixed(p.Latitude, 8);
            point += ',';
            point += FormatFixed(p.Altitude, 2);
            // Coordinate lines carry no indent.
            k.Add(0, point);
        }
    }

    k.Add(8, "</coordinates>");
    k.Add(6, "</LineString>");
    k.Add(4, "</Placemark>");
    k.Add(2, "</Document>");
    k.Add(0, "</kml>");
}
