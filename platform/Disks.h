// Drive kinds and disk sizes, in 64 bits.
#pragma once

#include <QChar>

namespace kelbrin::platform {

// 1 for an unmapped letter, a non-letter, or a fixed drive whose directory is
// missing; a removable drive is 2 with or without a disk.
int QueryDriveKind(QChar letter);
// statvfs of the disk's directory, or the virtual capacity; 0 for a removable
// drive without a disk; -1 for kinds 0 and 1.
qint64 QueryDiskFree(QChar letter);
qint64 QueryDiskTotal(QChar letter);

}  // namespace kelbrin::platform
