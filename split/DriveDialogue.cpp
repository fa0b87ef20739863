#include "split/DriveDialogue.h"
namespace kelbrin {
int TestDrive(const QString&) { return DriveNone; }
bool EnsureDiskReady(Dialogs&, const QString&, const QString&) { return false; }
bool FormatDisk(Dialogs&, const QString&) { return false; }
}
