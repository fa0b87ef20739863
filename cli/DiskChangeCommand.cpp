#include "cli/DiskChangeCommand.h"

#include "platform/DriveMap.h"

#include <QProcess>

namespace kelbrin::cli {

QProcessEnvironment DiskChangeCommand::environmentFor(const DiskRequest& request)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A variable left over from an outer job must not pose as this request's.
    for (const char* name : {"KELBRIN_DRIVE", "KELBRIN_DRIVE_DIR", "KELBRIN_DISK", "KELBRIN_PIECE"})
        env.remove(QString::fromLatin1(name));
    if (!request.drive.isNull()) {
        env.insert(QStringLiteral("KELBRIN_DRIVE"), QString(request.drive));
        if (const platform::DriveEntry* e = platform::Drives().find(request.drive))
            env.insert(QStringLiteral("KELBRIN_DRIVE_DIR"), e->hostDir);
    }
    if (request.disk > 0)
        env.insert(QStringLiteral("KELBRIN_DISK"), QString::number(request.disk));
    if (request.piece > 0)
        env.insert(QStringLiteral("KELBRIN_PIECE"), QString::number(request.piece));
    env.insert(QStringLiteral("KELBRIN_PROMPT"), request.prompt);
    env.insert(QStringLiteral("KELBRIN_TITLE"), request.title);
    return env;
}

bool DiskChangeCommand::run(const DiskRequest& request, QString* why) const
{
    QProcess p;
    p.setProgram(QStringLiteral("/bin/sh"));
    p.setArguments({QStringLiteral("-c"), command_});
    p.setProcessEnvironment(environmentFor(request));
    // Its output belongs in the job's log beside ours; it reads nothing from us.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(-1)) {
        *why = QStringLiteral("ディスク交換コマンドを起動できません: %1").arg(p.errorString());
        return false;
    }
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit) {
        *why = QStringLiteral("ディスク交換コマンドが異常終了しました");
        return false;
    }
    if (p.exitCode() != 0) {
        *why = QStringLiteral("ディスク交換コマンドの終了コード: %1").arg(p.exitCode());
        return false;
    }
    return true;
}

}  // namespace kelbrin::cli
