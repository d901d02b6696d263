/*
 * Reads the program's switches and file argument, and checks a file name before it is opened. The
 * existence test is passed in as a function that defaults to FileExists, so parsing and checking
 * can run without touching the file system.
 */
#include "app/commandline.h"

#include <QFileInfo>

bool FileExists(const QString& name)
{
    // An empty name is refused before QFileInfo is built.
    return !name.isEmpty() && QFileInfo(name).isFile();
}

TCommandLine ParseCommandLine(const QStringList& arguments, const std::function<bool(const QString&)>& fileExists)
{
    TCommandLine result;
    for (const QString& argument : arguments) {
        const QString lower = argument.toLower();
        // Both a slash and a dash prefix are accepted; any other spelling is treated as a possible
        // file name.
        if (lower == QLatin1String("/reset") || lower == QLatin1String("-reset"))
            result.Reset = true;
        else if (lower == QLatin1String("/nostore") || lower == QLatin1String("-nostore"))
            result.NoStore = true;
        else if (fileExists(argument))
            result.FileName = argument;
    }
    return result;
}

TOpenFileCheck CheckOpenFileName(const QString& fileName, const std::function<bool(const QString&)>& fileExists)
{
    if (fileName.isEmpty())
        return TOpenFileCheck::InvalidName;
    // The extension is taken from the name part only, so a dot in a folder name doesn't count.
    if (ExtractFileExt(fileName).toLower() != QLatin1String(".tlm"))
        return TOpenFileCheck::UnsupportedFormat;
    if (!fileExists(fileName))
        return TOpenFileCheck::NotFound;
    return TOpenFileCheck::Ok;
}

QString OpenFileCheckText(TOpenFileCheck check)
{
    switch (check) {
    case TOpenFileCheck::Ok: return {};
    case TOpenFileCheck::InvalidName: return QStringLiteral("Invalid file name");
    case TOpenFileCheck::UnsupportedFormat: return QStringLiteral("Unsupported file format.");
    case TOpenFileCheck::NotFound: return QStringLiteral("File not found.");
    }
    // Reached only for a value outside the enum's four.
    return {};
}

QString ExtractFileExt(const QString& fileName)
{
    const QString name = ExtractFileName(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString ExtractFileName(const QString& fileName)
{
    // Only '/' separates folders; with none, lastIndexOf gives -1 and the whole name is kept.
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}
