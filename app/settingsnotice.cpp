/*
 * Turns the settings store's load outcome into a notice for the user: nothing when the file was
 * missing or read, otherwise the load error followed by what became of the settings and of the
 * file.
 */
#include "app/settingsnotice.h"

#include "platform/filesettingsstore.h"

QString SettingsFileNotice(const TFileSettingsStore& store)
{
    // Built before the switch but used only in the two failing states; the error text finishes the
    // sentence begun by "The settings file".
    const QString problem = QStringLiteral("The settings file %1.").arg(QString::fromStdString(store.LoadError()));
    switch (store.State()) {
    case TSettingsFileState::Missing:
    case TSettingsFileState::Read:
        return {};
    case TSettingsFileState::SetAside: {
        const QString kept = store.KeptSome()
                                 ? QStringLiteral("The settings that could be read were kept, all others are "
                                                  "back at their defaults.")
                                 : QStringLiteral("The settings were reset to their defaults.");
        return problem + QLatin1Char(' ') + kept +
               QStringLiteral(" The old file was kept as \"%1\".").arg(QString::fromStdString(store.DamagedCopy()));
    }
    // Unlike SetAside, the file is left untouched here, so the notice warns that changes made now
    // are not saved.
    case TSettingsFileState::Unreadable:
        return problem + (store.KeptSome() ? QStringLiteral(" The settings that could be read are used, but the file "
                                                            "is left as it is: settings changed now are not saved.")
                                           : QStringLiteral(" The program runs with the default settings and leaves "
                                                            "the file as it is: settings changed now are not saved."));
    }
    // Reached only for a state outside the listed cases.
    return {};
}

void TellSettingsFileProblem(const TFileSettingsStore& store, IMessageService& messages)
{
    const QString notice = SettingsFileNotice(store);
    if (!notice.isEmpty())
        messages.Warning(notice);
}
