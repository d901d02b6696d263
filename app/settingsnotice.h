// What the user is told, once, when the settings file could not be used as it was.
#pragma once

#include "app/services.h"

#include <QString>

class TFileSettingsStore;

// The text of the notice; empty when the file was read whole or did not exist yet.
QString SettingsFileNotice(const TFileSettingsStore& store);

// Shows the notice as a warning when there is one. The program calls it once, when the main window is up.
void TellSettingsFileProblem(const TFileSettingsStore& store, IMessageService& messages);
