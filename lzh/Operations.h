// The archive commands on host paths, shared by the kelbrin-lzh tool and the
// Unlha module. Each call is synchronous; progress goes to opt.progress on
// the calling thread.
#pragma once

#include "lzh/Options.h"

#include <QString>
#include <QStringList>

namespace kelbrin::lzh {

// a (updateOnly false): adds the targets, replacing members of the same path.
// u (updateOnly true): adds a file only when it is missing from the archive or
// newer than the archived copy. The archive is written to a temporary file
// beside it and replaces it only when complete.
Report AddFiles(const QString& archive, const QString& baseDir, const QStringList& targets, bool updateOnly,
                const ArchiveOptions& opt);

// d: removes the members that match the patterns (each must match one).
Report DeleteMembers(const QString& archive, const QStringList& patterns, const ArchiveOptions& opt);

// l / v: one line per member that matches (all when patterns is empty).
Report ListArchive(const QString& archive, const QStringList& patterns, bool verbose);

// t: decodes every selected member and checks its length and CRC-16.
Report TestArchive(const QString& archive, const QStringList& patterns, const ArchiveOptions& opt);

// x (withPaths) / e: extracts below destDir, never outside it.
Report ExtractArchive(const QString& archive, const QString& destDir, const QStringList& patterns, bool withPaths,
                      const ArchiveOptions& opt);

}  // namespace kelbrin::lzh
