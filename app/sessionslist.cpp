/*
 * Turns telemetry sessions into what the sessions list shows: cell texts per column, sample texts
 * for sizing columns, group headers and groupings, clock texts in a chosen zone, and the
 * link-quality warning. A session's raw clock seconds go through SessionDurationText to ClockText.
 * ClockText picks either the system zone or a fixed offset from ZoneMinutes, then formats with the
 * locale after dropping the zone name from the time format. GroupSessionsOf builds a compact
 * grouping in two passes: it first gives each session a group, then lays the members out by a
 * counting sort.
 */
#include "app/sessionslist.h"

#include "app/appsettings.h"

#include "core/sensordata.h"

#include <QHash>

#include <array>
#include <string>
#include <unordered_map>

// Indexed by TSessionColumn. Width is the design width in pixels, which FitColumns only ever
// widens, and RightAligned feeds the model's alignment role.
const TSessionColumnDef SessionColumns[SessionColumnCount] = {
    {"Session #", 70, false},    {"Model Name", 150, false}, {"Bind type", 80, false},
    {"Poles/Ratio", 80, true},   {"Poles/Ratio (ESC)", 100, true}, {"Duration", 100, true},
};

namespace {

// Offsets in minutes, indexed by the time-zone choice. Entry 0 is never applied as an offset,
// since ClockText treats choice 0 as the system zone; TimeZoneOffsetMinutes still returns it as 0.
constexpr std::array<int16_t, TimeZoneCount> ZoneMinutes = {
    0,    -720, -660, -600, -570, -540, -480, -420, -360, -300, -240, -210, -180,
    -120, -60,  0,    60,   120,  180,  210,  240,  270,  300,  330,  345,  360,
    390,  420,  480,  525,  540,  570,  600,  630,  660,  720,  765,  780,  840,
};

// Every lookup goes through this range check, so an index outside the table never reaches
// ZoneMinutes.
bool InList(int index) { return index >= 0 && index < TimeZoneCount; }

// The locale's long time format without the time-zone name ("t"): the zone is the user's choice here.
QString TimeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // Quote characters toggle literal mode and are kept in the output, so a 't' inside quoted
        // text stays as text.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // An unquoted 't' is dropped together with the blanks already written before it; "h:mm:ss
        // t" gives "h:mm:ss".
        if (!quoted && c == QLatin1Char('t')) {
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

}  // namespace

int TimeZoneOffsetMinutes(int index)
{
    // For an index whose entry is 330, this gives 330, which ClockText turns into a shift of 19800
    // seconds.
    return InList(index) ? ZoneMinutes[static_cast<size_t>(index)] : 0;
}

QString TimeZoneName(int index)
{
    if (!InList(index))
        return {};
    if (index == 0)
        return QStringLiteral("USE SYSTEM");
    // Sign and magnitude are split so hours and minutes print as positive two-digit fields: m =
    // -570 gives a = 570, hours 9, minutes 30, and the text "UTC-09:30".
    const int m = ZoneMinutes[static_cast<size_t>(index)];
    const int a = m < 0 ? -m : m;
    return QStringLiteral("UTC%1%2:%3")
        .arg(m < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

QString ClockText(const QDateTime& utc, int timeZoneIndex, const TClockFormat& format)
{
    if (!utc.isValid())
        return {};
    QDateTime local;
    // Negative indexes, 0 and indexes past the table all fall back to the system zone held in the
    // format.
    if (timeZoneIndex <= 0 || !InList(timeZoneIndex)) {
        local = utc.toTimeZone(format.SystemZone);
    } else {
        // A fixed offset: the wall-clock time, without any zone attached.
        const QDateTime shifted = utc.toUTC().addSecs(int64_t{TimeZoneOffsetMinutes(timeZoneIndex)} * 60);
        // Building from the date and time alone drops the UTC zone, so the locale formats the
        // shifted wall-clock values as they are.
        local = QDateTime(shifted.date(), shifted.time());
    }
    if (!local.isValid())
        return {};
    QString text = format.Locale.toString(local.date(), QLocale::ShortFormat);
    // A time of exactly 00:00:00.000 is left out, so such a moment shows as the short date alone.
    if (local.time() != QTime(0, 0))
        text += QLatin1Char(' ') + format.Locale.toString(local.time(), TimeFormatWithoutZone(format.Locale));
    return text;
}

QString SessionGroupHeader(const TTelemetrySession& session)
{
    return QString::fromStdString(session.ModelName()) + QStringLiteral(" [") +
           QString::fromStdString(session.ModelTypeName()) + QLatin1Char(']');
}

QString BindTypeText(const TTelemetrySession& session)
{
    // A set clock with bind type 0 replaces the bind type name; without a clock, type 0 shows its
    // name like any other type.
    if (session.RtcSet() && session.BindType() == 0)
        return QStringLiteral("iXxx");
    return QString::fromStdString(session.BindTypeName());
}

QString RatioText(uint16_t ratioRaw)
{
    // Hundredths are split by integer division: 150 gives "1.50", 7 gives "0.07" and 65535 gives
    // "655.35".
    return QStringLiteral("%1.%2").arg(ratioRaw / 100).arg(ratioRaw % 100, 2, 10, QLatin1Char('0'));
}

QString PolesRatioText(uint8_t poles, uint16_t ratioRaw)
{
    return QString::number(poles) + QStringLiteral(" / ") + RatioText(ratioRaw);
}

QStringList WidestSessionTexts(TSessionColumn column, int timeZoneIndex, const TClockFormat& format)
{
    switch (column) {
    case scNumber: return {QStringLiteral("99999")};
    // Nothing is returned here, so FitColumns keeps this column at its caption or design width.
    case scModelName: return {};
    case scBindType: {
        // Built once, on first use, as a static local. It makes one throwaway session per
        // bind-type byte value, with the other constructor arguments fixed, and keeps each
        // distinct name once. "iXxx" comes first because BindTypeText can show it too.
        static const QStringList texts = [] {
            QStringList t{QStringLiteral("iXxx")};
            for (int b = 0; b < 256; ++b) {
                const TTelemetrySession s({}, static_cast<uint8_t>(b), 0, {}, 0, 1);
                const QString name = QString::fromStdString(s.BindTypeName());
                if (!t.contains(name))
                    t << name;
            }
            return t;
        }();
        return texts;
    }
    case scPolesRatio:
    // 255 and 65535 are the largest values of the uint8_t and uint16_t fields, giving "255 /
    // 655.35".
    case scPolesRatioEsc: return {PolesRatioText(255, 65535)};
    case scDuration: {
        // A fixed sample moment goes through the same ClockText as the real cells, so the measured
        // text follows the chosen zone and the locale's formats.
        const QDateTime utc(QDate(2026, 12, 28), QTime(23, 58, 58), QTimeZone::utc());
        return {QStringLiteral("99:59:59.99 [") + ClockText(utc, timeZoneIndex, format) + QLatin1Char(']')};
    }
    }
    return {};
}

QString SessionDurationText(const TTelemetrySession& session, int timeZoneIndex, const TClockFormat& format)
{
    QString text = QString::fromStdString(session.DurationStr());
    if (session.RtcSet()) {
        // The clock counts seconds since 1970-01-01 UTC.
        const QDateTime utc = session.Rtc() > uint64_t{INT64_MAX} / 1000
                                  ? QDateTime()
                                  : QDateTime::fromSecsSinceEpoch(static_cast<qint64>(session.Rtc()), QTimeZone::utc());
        text += QStringLiteral(" [") + ClockText(utc, timeZoneIndex, format) + QLatin1Char(']');
    }
    return text;
}

QString SessionCellText(const TTelemetrySession& session, int number, int column, int timeZoneIndex,
                        const TClockFormat& format)
{
    switch (column) {
    // The shown number comes from the caller; the model passes the session's list index plus one.
    case scNumber: return QString::number(number);
    case scModelName: return QString::fromStdString(session.ModelName());
    case scBindType: return BindTypeText(session);
    case scPolesRatio: return PolesRatioText(session.Poles(), session.RatioRaw());
    case scPolesRatioEsc: return PolesRatioText(session.PolesESC(), session.RatioESCRaw());
    case scDuration: return SessionDurationText(session, timeZoneIndex, format);
    default: return {};
    }
}

QStringList SessionRowTexts(const TTelemetrySession& session, int number, int timeZoneIndex,
                            const TClockFormat& format)
{
    QStringList texts;
    // There is one call per column in TSessionColumn order, so text c belongs to column c.
    for (int c = 0; c < SessionColumnCount; ++c)
        texts << SessionCellText(session, number, c, timeZoneIndex, format);
    return texts;
}

namespace {

// Groups in the order of their first session, found by their header.
class TGrouper {
public:
    // The index of the header's group, created after the others when it is new.
    size_t IndexOf(const QString& header)
    {
        const auto at = FByHeader.constFind(header);
        if (at != FByHeader.cend())
            return *at;
        // A new header is appended, so group indexes follow the order in which headers first
        // appear.
        FGroups.push_back({header, {}});
        FByHeader.insert(header, FGroups.size() - 1);
        return FGroups.size() - 1;
    }
    void Add(size_t group, int row) { FGroups[group].Rows.push_back(row); }
    // Moves the groups out; GroupSessions does not use the grouper afterwards.
    std::vector<TSessionGroup> Take() { return std::move(FGroups); }

private:
    std::vector<TSessionGroup> FGroups;
    QHash<QString, size_t> FByHeader;
};

}  // namespace

std::vector<TSessionGroup> GroupSessions(const QStringList& headers)
{
    TGrouper grouper;
    // Rows are visited in ascending order, so each group's Rows list comes out ascending.
    for (int row = 0; row < headers.size(); ++row)
        grouper.Add(grouper.IndexOf(headers[row]), row);
    return grouper.Take();
}

TSessionGroups GroupSessionsOf(const TSessionList& sessions)
{
    // The header text is made once per model name and type: the sessions of one model share their group.
    TSessionGroups groups;
    groups.GroupOf.resize(sessions.size());
    std::vector<uint32_t> sizes;
    {
        // The key is the model name, a zero byte, then the model type byte. A header QString is
        // therefore built only once per new name and type pair, and byHeader then merges pairs
        // whose headers come out as the same text.
        std::unordered_map<std::string, uint32_t> byModel;
        QHash<QString, uint32_t> byHeader;
        std::string key;
        for (size_t row = 0; row < sessions.size(); ++row) {
            const TTelemetrySession& s = *sessions[row];
            key.assign(s.ModelName());
            key.push_back('\0');
            key.push_back(static_cast<char>(s.ModelType()));
            auto at = byModel.find(key);
            if (at == byModel.end()) {
                const QString header = SessionGroupHeader(s);
                auto group = byHeader.constFind(header);
                if (group == byHeader.cend()) {
                    group = byHeader.insert(header, static_cast<uint32_t>(sizes.size()));
                    sizes.push_back(0);
                }
                at = byModel.emplace(key, *group).first;
            }
            groups.GroupOf[row] = at->second;
            // sizes counts the members of each group for the counting sort below.
            ++sizes[at->second];
        }
    }
    // Prefix sums: with GroupOf {0, 1, 0}, sizes is {2, 1} and Start becomes {0, 2, 3}.
    groups.Start.resize(sizes.size() + 1);
    for (size_t g = 0; g < sizes.size(); ++g)
        groups.Start[g + 1] = groups.Start[g] + sizes[g];
    groups.Members.resize(sessions.size());
    // next holds each group's write position. Filling in row order gives Members {0, 2, 1} for the
    // example, with each group ascending.
    std::vector<uint32_t> next(groups.Start.begin(), groups.Start.end() - 1);
    for (size_t row = 0; row < sessions.size(); ++row)
        groups.Members[next[groups.GroupOf[row]]++] = static_cast<int>(row);
    return groups;
}

std::optional<QString> LinkQualityWarning(const TRxWarnings& limits, const TRxWarnings& counted)
{
    // With limits off, no warning is given, whatever was counted.
    if (!limits.Use)
        return std::nullopt;
    // Reaching a limit (greater or equal) counts. The checks run in this order, and only the first
    // hit is reported.
    if (counted.Holds >= limits.Holds)
        return QStringLiteral("Too many HOLDS. Re-evaluate the system!");
    if (counted.Frames >= limits.Frames)
        return QStringLiteral("Too many FRAMES LOSS!");
    if (counted.Fades >= limits.Fades)
        return QStringLiteral("Too many frame loss on one of the FADE!");
    // counted.Use serves as the flag that the build saw a telemetry signal problem; it is checked
    // only after the three limits.
    if (counted.Use)
        return QStringLiteral("Telemetry signal problem detected!");
    return std::nullopt;
}
