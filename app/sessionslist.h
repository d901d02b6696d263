// What the sessions list shows: its columns, the texts of a session's row, the groups by model, the clock
// date and time in the chosen time zone, and the link-quality warning of a built session. No widgets.
#pragma once

#include "core/session.h"
#include "tables/buildsettings.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <cstdint>
#include <optional>
#include <vector>

enum TSessionColumn : int { scNumber, scModelName, scBindType, scPolesRatio, scPolesRatioEsc, scDuration };
inline constexpr int SessionColumnCount = 6;

struct TSessionColumnDef {
    const char* Caption;
    int Width;
    bool RightAligned;
};
extern const TSessionColumnDef SessionColumns[SessionColumnCount];

// The time-zone choices: 0 the system's zone, 1 to 38 a fixed offset from UTC.
int TimeZoneOffsetMinutes(int index);  // 0 for index 0 and for an index outside the list
QString TimeZoneName(int index);       // "USE SYSTEM", "UTC-12:00", ... ; empty outside the list

// How clock times are shown: the system's time zone (for choice 0) and the user's date and time formats.
struct TClockFormat {
    QTimeZone SystemZone = QTimeZone::systemTimeZone();
    QLocale Locale;
};

// A UTC time in the chosen zone: short date, a blank, long time; the date alone at exactly midnight.
// An index outside the list counts as the system's zone. Empty for a time the calendar cannot hold.
QString ClockText(const QDateTime& utc, int timeZoneIndex, const TClockFormat& format);

// The header of a session's group: model name and model type, "Trainer [Fixed wing]".
QString SessionGroupHeader(const TTelemetrySession& session);
// "iXxx" for a session with a clock and bind type 0, else the bind type's name.
QString BindTypeText(const TTelemetrySession& session);
// "1.50": a ratio from its hundredths, "." as decimal separator.
QString RatioText(uint16_t ratioRaw);
// "14 / 1.50": poles, then the ratio from its hundredths, "." as decimal separator.
QString PolesRatioText(uint8_t poles, uint16_t ratioRaw);
// The duration, followed for a session with a clock by " [" date and time "]".
QString SessionDurationText(const TTelemetrySession& session, int timeZoneIndex, const TClockFormat& format);
// One cell (TSessionColumn) of the row of session number (from 1); empty for a column outside the list.
QString SessionCellText(const TTelemetrySession& session, int number, int column, int timeZoneIndex,
                        const TClockFormat& format);
// The six cells of the row of session number (from 1).
QStringList SessionRowTexts(const TTelemetrySession& session, int number, int timeZoneIndex,
                            const TClockFormat& format);

// The widest texts of a column's cells (not the model name, which has no bound): the longest number,
// every bind type text, the largest poles and ratio, a duration with a clock date and time of two-digit
// day, month, hour, minute and second in the chosen zone and format.
QStringList WidestSessionTexts(TSessionColumn column, int timeZoneIndex, const TClockFormat& format);

// Sessions grouped by header text (exact comparison), groups in the order of their first session.
struct TSessionGroup {
    QString Header;
    std::vector<int> Rows;  // indexes into the session list, ascending
};
std::vector<TSessionGroup> GroupSessions(const QStringList& headers);
// The same for the sessions' group headers (SessionGroupHeader), in time linear in the number of sessions
// and kept compactly: group g holds Members[Start[g]] up to Members[Start[g + 1] - 1], ascending.
struct TSessionGroups {
    std::vector<uint32_t> GroupOf;  // per session
    std::vector<uint32_t> Start;    // per group, then one past the last member
    std::vector<int> Members;
    size_t Count() const { return Start.empty() ? 0 : Start.size() - 1; }
};
TSessionGroups GroupSessionsOf(const TSessionList& sessions);

// The one link-quality warning to show after a build, when the model's limits are on: the first limit
// reached of holds, frame losses, fades, then the telemetry signal problem seen by the build.
std::optional<QString> LinkQualityWarning(const TRxWarnings& limits, const TRxWarnings& counted);
