// The user guide that ships with the program: an HTML page written from the README's user section, found
// beside the executable (the build tree) or in the program's data folder (an installed program).
#pragma once

#include <QString>

inline constexpr const char* UserGuideFileName = "userguide.html";

// The guide's full name for a program whose executable is in programFolder: the file beside it, else the
// one in the installed data folder; empty when neither exists.
QString FindUserGuide(const QString& programFolder);
