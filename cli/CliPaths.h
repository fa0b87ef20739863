// Paths on the command line: a host path (/home/alice/x, ./x, x) or a Windows
// path of the drive map (C:\x, also written C:/x). The program itself only
// speaks Windows paths, so host paths are turned into them here.
#pragma once

#include <QString>

namespace kelbrin::cli {

// The Windows path for a command-line path; empty with *error (naming the
// path) when a host path lies under no drive of drives.conf.
QString ProgramPath(const QString& arg, QString* error);

// True for a path that names a drive letter (C:\x, C:/x, C:).
bool IsWindowsPath(const QString& arg);

}  // namespace kelbrin::cli
