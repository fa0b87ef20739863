#include "platform/DriveProbe.h"

#include "platform/FileApi.h"
#include "platform/HostPath.h"
#include "platform/PlatformState.h"

#include <QDir>
#include <QFileInfo>

#include <dirent.h>

namespace kelbrin::platform {

namespace {
// Asks the drive map and the file system, as the dialogue would ask a drive.
class RealProbe : public DriveProbe {
public:
    bool ListRoot(QChar letter) override
    {
        const QString dir = DiskHostDir(letter);
        if (dir.isEmpty())
            return false;
        DIR* d = ::opendir(QFile::encodeName(dir).constData());
        if (!d)
            return false;
        ::closedir(d);
        return true;
    }

    bool CreateFile(const QString& windowsPath) override
    {
        const HostPath host = ToHostPath(windowsPath);
        if (!host.ok)
            return false;
        OutFile f;
        return f.open(host.path) && f.close();
    }

    void DeleteFile(const QString& windowsPath) override
    {
        const HostPath host = ToHostPath(windowsPath);
        if (host.ok)
            RemoveFile(host.path);
    }

    int RootAttributesError(QChar letter) override
    {
        DiskLookup status;
        const QString dir = DiskHostDir(letter, nullptr, &status);
        switch (status) {
        case DiskLookup::Found:
            return QFileInfo(dir).isReadable() ? int(ProbeOk) : int(ProbeGeneralFailure);
        case DiskLookup::NoDisk:
            return ProbeNotReady;
        case DiskLookup::Several:
        case DiskLookup::Unmapped:
            break;
        }
        return kProbeUnreachable;
    }
};
}  // namespace

DriveProbe& Probe()
{
    static RealProbe real;
    DriveProbe* p = State().probe;
    return p ? *p : real;
}

void SetDriveProbe(DriveProbe* probe)
{
    State().probe = probe;
}

}  // namespace kelbrin::platform
