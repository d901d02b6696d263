// Test doubles of the program's services, temporary folders, and a way to answer modal dialogs.
#pragma once

#include "app/mainwindow.h"
#include "app/services.h"
#include "app/sessionsview.h"
#include "app/splash.h"
#include "platform/memorysettingsstore.h"
#include "support/tlmwriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Texts in test messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace apptest {

// A file's bytes, or "(missing)" when it cannot be read.
inline std::string Contents(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "(missing)";
    return f.readAll().toStdString();
}

inline void WriteFile(const QString& path, const std::string& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content.data(), static_cast<qint64>(content.size()));
}

// Drags files onto the window and drops them, as the desktop delivers it, then lets the window act.
inline void DropOn(QWidget* w, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    if (!paths.isEmpty()) {
        ASSERT_TRUE(enter.isAccepted());
    }
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
    QCoreApplication::processEvents();
}

struct TMessage {
    std::string Kind;  // "error", "warning", "information", "question"
    QString Text;
    friend bool operator==(const TMessage&, const TMessage&) = default;
    friend void PrintTo(const TMessage& m, std::ostream* os) { *os << m.Kind << " \"" << m.Text.toStdString() << '"'; }
};

class TRecordingMessages final : public IMessageService {
public:
    void Error(const QString& text) override { Record({"error", text}); }
    void Warning(const QString& text) override { Record({"warning", text}); }
    void Information(const QString& text) override { Record({"information", text}); }
    bool Question(const QString& text) override
    {
        Record({"question", text});
        if (Answers.empty())
            return false;
        bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::vector<TMessage> Log;
    std::deque<bool> Answers;  // Yes (true) or No for the next questions; No when empty
    std::function<void(const TMessage&)> OnMessage;  // runs as each message is shown

private:
    void Record(const TMessage& m)
    {
        Log.push_back(m);
        if (OnMessage)
            OnMessage(m);
    }
};

class TScriptedFileDialog final : public IFileDialogService {
public:
    std::optional<QString> GetOpenFileName(const TOpenDialogOptions& options) override
    {
        Asked.push_back(options);
        return Answer;
    }
    std::optional<QString> GetSaveFileName(const TOpenDialogOptions& options) override
    {
        SaveAsked.push_back(options);
        if (OnSave)
            OnSave();
        return std::exchange(SaveAnswer, std::nullopt);
    }
    std::optional<QString> Answer;
    std::vector<TOpenDialogOptions> Asked;
    // The save dialog's next answer, used up by it: a dialog asked again is cancelled unless a new answer
    // was set (by OnSave, say), so that a name refused again and again cannot hold a test.
    std::optional<QString> SaveAnswer;
    std::function<void()> OnSave;  // runs as the save dialog comes up, before its answer is taken
    std::vector<TOpenDialogOptions> SaveAsked;
};

class TRecordingRegistrar final : public IFileTypeRegistrar {
public:
    void Register(bool noStore) override { Calls.push_back(noStore); }
    std::vector<bool> Calls;  // the noStore of each registration
};

class TRecordingClipboard final : public IClipboardService {
public:
    void SetText(const QString& text) override { Texts.push_back(text); }
    std::vector<QString> Texts;  // every text placed, the last is what the clipboard holds
};

class TRecordingUrls final : public IUrlService {
public:
    bool OpenUrl(const QUrl& url) override
    {
        Opened.push_back(url);
        return Answer;
    }
    std::vector<QUrl> Opened;  // every address handed over, in order
    bool Answer = true;        // whether a handler took it
};

// The services of a main window under test, with a settings store in memory.
struct TServices {
    TMemorySettingsStore Store;
    TRecordingMessages Messages;
    TScriptedFileDialog FileDialogs;
    TRecordingRegistrar FileTypes;
    TRecordingClipboard Clipboard;
    TRecordingUrls Urls;
    QString ProgramFolder;  // where the window looks for the user guide; the test program's folder when empty
    // The splash window of start-up, when a test makes one; the window frees it after a start-up load.
    std::unique_ptr<TfmSplash> Splash;

    TMainServices Main()
    {
        TMainServices services{Store, Messages, FileDialogs, FileTypes};
        services.Splash = &Splash;
        services.Clipboard = &Clipboard;
        services.Urls = &Urls;
        services.ProgramFolder = ProgramFolder;
        return services;
    }
};

// Makes a locale the default for its lifetime and puts the old default back, also when a check fails
// on the way: the tests of one program share one process.
class TLocaleOverride {
public:
    explicit TLocaleOverride(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TLocaleOverride() { QLocale::setDefault(FOld); }
    TLocaleOverride(const TLocaleOverride&) = delete;
    TLocaleOverride& operator=(const TLocaleOverride&) = delete;

private:
    const QLocale FOld;
};

// Sets environment variables for a test's lifetime and puts the old values back.
class TEnvOverride {
public:
    TEnvOverride(const char* name, const QByteArray& value) : FName(name), FHad(qEnvironmentVariableIsSet(name))
    {
        FOld = qgetenv(name);
        qputenv(name, value);
    }
    ~TEnvOverride()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TEnvOverride(const TEnvOverride&) = delete;
    TEnvOverride& operator=(const TEnvOverride&) = delete;

private:
    const char* FName;
    bool FHad;
    QByteArray FOld;
};

// A log file of `sessions` sessions of `records` voltage records each, models "Model 1", "Model 2", ...
inline tlmtest::TlmWriter MakeLog(int sessions, int records)
{
    tlmtest::TlmWriter w;
    for (int s = 0; s < sessions; ++s) {
        tlmtest::Header h;
        h.name = "Model " + std::to_string(s + 1);
        w.header(h).endSetup();
        for (int r = 0; r < records; ++r)
            w.record(static_cast<uint32_t>(100 + r * 10), 0x01, tlmtest::Payload().be16(0, 500));
    }
    return w;
}

// A folder for a test's files, removed afterwards.
class TFiles {
public:
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString Write(const QString& name, const tlmtest::TlmWriter& log) const
    {
        QString path = Path(name);
        QFileInfo(path).dir().mkpath(QStringLiteral("."));
        log.save(path.toStdString());
        return path;
    }

private:
    QTemporaryDir FDir;
};

// Runs action on the next modal window whose objectName is name, as soon as it is up. The action must
// close the window. Seen() tells whether the window came within timeoutMs.
class TModalAnswer {
public:
    TModalAnswer(const QString& name, std::function<void(QWidget*)> action, int timeoutMs = 10000)
        : FState(std::make_unique<State>())
    {
        State* state = FState.get();
        state->Timer.setInterval(2);
        state->Clock.start();
        QObject::connect(&state->Timer, &QTimer::timeout, [state, name, action, timeoutMs] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == name) {
                state->Timer.stop();
                state->Seen = true;
                state->Parent = modal->parentWidget();
                action(modal);
            } else if (state->Clock.elapsed() > timeoutMs) {
                state->Timer.stop();
            }
        });
        state->Timer.start();
    }
    bool Seen() const { return FState->Seen; }
    // The window the modal one stood over.
    QWidget* Parent() const { return FState->Parent; }

private:
    struct State {
        QTimer Timer;
        QElapsedTimer Clock;
        bool Seen = false;
        QWidget* Parent = nullptr;
    };
    std::unique_ptr<State> FState;
};

// The sessions list of a main window, where the tests select sessions as a click does.
inline TSessionsView& SessionsList(const QWidget& window)
{
    return *window.findChild<TSessionsView*>(QStringLiteral("lvSessions"));
}

// The text of a window's named label; a text saying so when there is none.
inline QString LabelText(QWidget* window, const char* name)
{
    auto* label = window->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// Clicks the named button of a window; fails the test when there is none.
inline void Click(QWidget* window, const char* button)
{
    auto* b = window->findChild<QAbstractButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

}  // namespace apptest
