// What the windows ask of the desktop: message boxes, the open and save dialogs, the clipboard, opening
// addresses and files with the desktop's handler, and the file-type registration.
// The program uses the Qt implementations (qtservices.h); tests give recording doubles.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // A box with the text and an OK button: refused input, a condition worth attention, a notice.
    virtual void Error(const QString& text) = 0;
    virtual void Warning(const QString& text) = 0;
    virtual void Information(const QString& text) = 0;
    // A question with Yes and No; answers true for Yes.
    virtual bool Question(const QString& text) = 0;
};

struct TOpenDialogOptions {
    QString Title;
    QString Filter;          // Qt's form: "Caption (*.ext)", several parted by ";;"
    QString SelectedFilter;  // the file type shown first; the first of Filter when empty
    QString DefaultSuffix;   // without the dot: what a name typed without an extension receives
    QString Directory;       // the folder the dialog starts in
};

// The extension of a file type's first pattern without the dot: "kml" for "Google Earth File (*.kml)";
// empty when the pattern is no "*." followed by a plain extension.
inline QString FilterSuffix(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {};
    const QString pattern = filter.mid(open + 1, close - open - 1).section(QLatin1Char(' '), 0, 0);
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3)
        return {};
    const QString suffix = pattern.mid(2);
    if (suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) || suffix.contains(QLatin1Char('[')))
        return {};
    return suffix;
}

class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // The full name of the file the user picked; std::nullopt when the dialog was cancelled.
    virtual std::optional<QString> GetOpenFileName(const TOpenDialogOptions& options) = 0;
    // The full name of the file to write; the dialog asks before an existing file is overwritten. A name
    // typed without an extension receives the one of the file type the dialog shows: DefaultSuffix while
    // the type is SelectedFilter, the type's own once the user picks another.
    virtual std::optional<QString> GetSaveFileName(const TOpenDialogOptions& options) = 0;
};

class IClipboardService {
public:
    virtual ~IClipboardService() = default;
    // Replaces what the clipboard holds with the plain text.
    virtual void SetText(const QString& text) = 0;
};

class IUrlService {
public:
    virtual ~IUrlService() = default;
    // Hands the address (a web page, a "mailto:" address or a local file) to the desktop's handler for
    // it; answers false when none took it.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// Registers the ".tlm" file type with the desktop so that opening such a file starts this program.
class IFileTypeRegistrar {
public:
    virtual ~IFileTypeRegistrar() = default;
    // Writes the registration anew; with noStore the program is started with "/nostore". Failures are
    // skipped without a message.
    virtual void Register(bool noStore) = 0;
};
