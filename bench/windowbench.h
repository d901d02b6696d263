// What the benchmarks that run the main window share: services that answer nothing and never block, and
// the window's sessions list.
#pragma once

#include "app/services.h"
#include "app/sessionsview.h"

#include <QString>
#include <QWidget>

#include <cstdio>
#include <optional>

// Errors and information go to the error output; questions are answered No.
class TSilentMessages final : public IMessageService {
public:
    void Error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void Warning(const QString&) override {}
    void Information(const QString& text) override { std::fprintf(stderr, "information: %s\n", qPrintable(text)); }
    bool Question(const QString&) override { return false; }
};

class TNoDialogs final : public IFileDialogService {
public:
    std::optional<QString> GetOpenFileName(const TOpenDialogOptions&) override { return std::nullopt; }
    std::optional<QString> GetSaveFileName(const TOpenDialogOptions&) override { return std::nullopt; }
};

class TNoRegistration final : public IFileTypeRegistrar {
public:
    void Register(bool) override {}
};

// The window's sessions list, where a session is selected as a click does.
inline TSessionsView& SessionsList(const QWidget& window)
{
    return *window.findChild<TSessionsView*>(QStringLiteral("lvSessions"));
}
