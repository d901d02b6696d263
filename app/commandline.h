// The program's command line and the checks a file name passes before it is opened.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct TCommandLine {
    bool Reset = false;    // "/reset" or "-reset": delete the stored settings before they are read
    bool NoStore = false;  // "/nostore" or "-nostore": keep the settings out of the store
    QString FileName;      // the last argument naming an existing file; empty when none
};

// Whether a file of that name exists (a link is followed; a folder is no file).
bool FileExists(const QString& name);

// The arguments after the program's name, in order. Switches are compared lower-cased; any other argument
// is taken unchanged and becomes the file to open when fileExists says so, else it is ignored.
TCommandLine ParseCommandLine(const QStringList& arguments,
                              const std::function<bool(const QString&)>& fileExists = FileExists);

enum class TOpenFileCheck { Ok, InvalidName, UnsupportedFormat, NotFound };

// The checks of a name to open, in order: not empty, extension ".tlm" in any letter case, an existing file.
TOpenFileCheck CheckOpenFileName(const QString& fileName,
                                 const std::function<bool(const QString&)>& fileExists = FileExists);
// The error text of a failed check ("Invalid file name", "Unsupported file format.", "File not found.").
QString OpenFileCheckText(TOpenFileCheck check);

// The extension of a file name with its dot ("x.tlm" gives ".tlm"); empty when the name part has none.
QString ExtractFileExt(const QString& fileName);
// The name without its folder.
QString ExtractFileName(const QString& fileName);
