/*
 * Returns the first regular file among two places, the program folder and the install folder, as a
 * cleaned absolute path.
 */
#include "app/userguide.h"

#include <QDir>
#include <QFileInfo>

#ifndef QUORLIN_GUIDE_INSTALL_DIR
// A relative path, resolved against the program folder.
#define QUORLIN_GUIDE_INSTALL_DIR "../share/quorlin"
#endif

QString FindUserGuide(const QString& programFolder)
{
    const QDir program(programFolder);
    const QString name = QString::fromLatin1(UserGuideFileName);
    for (const QString& candidate :
         {program.filePath(name), QDir(program.filePath(QStringLiteral(QUORLIN_GUIDE_INSTALL_DIR))).filePath(name)}) {
        const QFileInfo file(candidate);
        if (file.isFile())
            return QDir::cleanPath(file.absoluteFilePath());
    }
    return {};
}
