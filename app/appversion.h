// The program's version text.
#pragma once

#include <QString>

// The version of the running program as four dotted numbers ("1.2.0.0"), set with the project's version
// in the build; the empty text when the build gave none.
QString GetAppVersion();
