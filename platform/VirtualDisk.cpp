#include "platform/VirtualDisk.h"

#include "platform/DriveMap.h"
#include "platform/HostPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace kelbrin::platform {

qint64 OccupiedBytes(const QString& hostDir)
{
    qint64 total = 0;
    QDirIterator it(hostDir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink())
            total += RoundToUnits(info.size());
    }
    return total;
}

VirtualDiskOf FindVirtualDisk(const QString& hostPath)
{
    VirtualDiskOf result;
    const QString clean = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    for (const DriveEntry& e : Drives().entries()) {
        if (e.capacity <= 0)
            continue;
        const QString dir = DiskHostDir(e.letter);
        if (dir.isEmpty())
            continue;
        const QString d = QDir::cleanPath(dir);
        if ((clean == d || clean.startsWith(d + QLatin1Char('/'))) && d.size() > result.dir.size()) {
            result.virtualDisk = true;
            result.dir = d;
            result.capacity = e.capacity;
        }
    }
    return result;
}

}  // namespace kelbrin::platform
