// The names and the descriptor that the writer and the reader of a split set
// agree on. A piece is a plain slice of the source; the pieces in number order
// concatenated give the source back, so standard tools (cat) can join them.
#pragma once

#include <QString>

namespace kelbrin {

class Dialogs;

// AddBackslash(outDir) + BaseName(srcFile): the stem shared by every name of one set.
QString BasePath(const QString& outDir, const QString& srcFile);
// basePath + "." + three digits (1 -> ".001", 512 -> ".512").
QString PieceName(const QString& basePath, int k);
// basePath + ".##E".
QString DescriptorName(const QString& basePath);
// A new run marker name: "hhnnss" + two capital letters + ".tmp".
QString MakeTempName();

// Writes the descriptor (extension line, count line, both CR LF, code page 932),
// replacing one of the same name. Asks for a further disk when the destination
// has fewer than 10 bytes free. A descriptor that cannot be written is reported
// with its name and the reason, and the result is false.
bool WriteDescriptor(Dialogs& dialogs, const QString& basePath, const QString& outDir, const QString& srcFile,
                     int pieceCount);

}  // namespace kelbrin
