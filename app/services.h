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
    QString Filter;         // Qt's form: "Caption (*.ext)"
    QString DefaultSuffix;  // without the dot
    QString Directory;      // the folder the dialog starts in
};

class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // The full name of the file the user picked; std::nullopt when the dialog was cancelled.
    virtual std::optional<QString> GetOpenFileName(const TOpenDialogOptions& options) = 0;
    // The full name of the file to write; the dialog asks before an existing file is overwritten.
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
