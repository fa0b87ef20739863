// Routines on Windows path texts ("C:\DATA\A.LZH"); none touches a disk.
#pragma once

#include <QString>
#include <QStringList>

namespace kelbrin {

QString FilePart(const QString& path);
QString BaseName(const QString& path);
QString ExtPart(const QString& path);
QString DirPart(const QString& path);
// The answer of a multi-selection open dialog: a directory, NUL, names, NUL ...
QStringList SplitFileList(const QString& text);
QString RelativePath(const QString& path, const QString& base);

}  // namespace kelbrin
