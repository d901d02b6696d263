/*
 * Returns the build's version macro as text, or an empty QString without it.
 */
#include "app/appversion.h"

QString GetAppVersion()
{
#ifdef QUORLIN_FILE_VERSION
    return QStringLiteral(QUORLIN_FILE_VERSION);
#else
    return {};
#endif
}
