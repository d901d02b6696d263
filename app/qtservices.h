// The program's services: Qt message boxes, open and save dialogs, the clipboard, the desktop's URL handler
// and the desktop file-type registration.
#pragma once

#include "app/services.h"

#include <string>
#include <utility>

class TQtMessageService final : public IMessageService {
public:
    void Error(const QString& text) override;
    void Warning(const QString& text) override;
    void Information(const QString& text) override;
    bool Question(const QString& text) override;
};

class TQtFileDialogService final : public IFileDialogService {
public:
    std::optional<QString> GetOpenFileName(const TOpenDialogOptions& options) override;
    std::optional<QString> GetSaveFileName(const TOpenDialogOptions& options) override;
};

class TQtClipboardService final : public IClipboardService {
public:
    void SetText(const QString& text) override;
};

class TDesktopUrlService final : public IUrlService {
public:
    bool OpenUrl(const QUrl& url) override;
};

// The shared-mime-info type, the desktop entry and the program's icon under $XDG_DATA_HOME, for the
// running executable (or the one named).
class TDesktopFileTypeRegistrar final : public IFileTypeRegistrar {
public:
    explicit TDesktopFileTypeRegistrar(std::string executable = {}) : FExecutable(std::move(executable)) {}
    void Register(bool noStore) override;

private:
    std::string FExecutable;
};
