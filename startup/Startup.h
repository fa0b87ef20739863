// The start-up sequence: checks the installation, sets up the settings held
// for the whole run and opens the data file, before any window exists.
#pragma once

#include <QString>
#include <QStringList>

namespace kelbrin {

struct AppState;

namespace platform {
class InstanceLock;
}

struct StartupResult {
    bool showMainWindow = false;  // else the program ends with exitCode
    int exitCode = 0;
};

// state.dialogs answers every question. The lock is held for as long as the
// program runs, so that a second start cannot take the working copy away.
StartupResult StartProgram(AppState& state, const QStringList& arguments, platform::InstanceLock& lock);

// True when the file is in the place ("WIN", "SYS", "APP" or none); else says
// so and returns false.
bool CheckRequiredFile(AppState& state, const QString& fileName, const QString& place);
// Sets FloppyDrive, asking until a removable drive is named; false when the
// user cancels, after telling how to name a removable drive.
bool AskFloppyDrive(AppState& state);
void UpgradeSettings(AppState& state);

}  // namespace kelbrin
