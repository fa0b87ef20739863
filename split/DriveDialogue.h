// The dialogue with a removable drive: probing it, asking for a disk, for the
// write protection to be removed, and offering to format.
#pragma once

#include <QString>

namespace kelbrin {

class Dialogs;

// Drive states in the order that matters: reading needs at least DriveReadable,
// writing at least DriveWritable.
enum DriveState : int {
    DriveNone = -1,        // no such drive
    DriveEmpty = 0,        // no disk in the drive
    DriveUnreadable = 1,   // unformatted or unrecognised medium
    DriveUnreachable = 9,  // any other failure to reach the drive
    DriveReadable = 10,    // readable, write-protected
    DriveWritable = 20,
};

// Probes the drive named by the path's first letter (through platform::Probe()).
int TestDrive(const QString& path);
// Probes and asks until the drive is readable (mode "r") or writable ("w"), or
// the user gives up; false also for no such drive or another mode letter.
bool EnsureDiskReady(Dialogs& dialogs, const QString& path, const QString& mode);
// Lets the user erase the disk in the drive named by the path's first letter,
// after our format confirmation. True when the disk was erased; callers probe
// the disk again either way.
bool FormatDisk(Dialogs& dialogs, const QString& path);

}  // namespace kelbrin
