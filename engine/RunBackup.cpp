#include "engine/RunBackup.h"

#include "engine/ArchiverCommand.h"
#include "engine/CallArchiver.h"
#include "engine/RunLog.h"
#include "engine/RunReport.h"
#include "engine/RunState.h"
#include "engine/TempArchive.h"
#include "lists/ListFile.h"
#include "split/FileSplit.h"
#include "split/SplitSet.h"
#include "startup/AppState.h"
#include "support/ActiveWindow.h"
#include "support/Dialogs.h"
#include "support/FileHelpers.h"
#include "support/PathText.h"
#include "support/Strings.h"

namespace kelbrin {

namespace {

bool SingleList(qint16 firstNo, qint16 lastNo) { return firstNo == -1 && lastNo == -1; }

// The list's own archive path, as a file operation wants it.
QString ArchiveFile(const BackupList& list) { return Unquote(FieldText(list.ArchivePath)); }

QString RunStatusText(const BackupList& list, bool single)
{
    if (single)
        return QStringLiteral("バックアップ中 ... ");
    return QStringLiteral("バックアップ中 ... (No.") + QString::number(list.ListNo) + QStringLiteral(" : ") +
           FieldText(list.Name) + QLatin1Char(')');
}

// Puts list n into CurrentList; a list that cannot be read is logged under
// its number, as the list in memory is some other one.
bool LoadRunList(AppState& app, RunState& run, int n, bool single)
{
    if (single)
        return true;
    const ListRead read = ReadList(app, n);
    if (read == ListRead::Ok)
        return true;
    AppendRunLog(run, RunLogPrefix(static_cast<qint16>(n), QString()) +
                          (read == ListRead::EndOfFile ? QStringLiteral("(リストがありません)")
                                                       : QStringLiteral("(リストを読み込めません)")));
    return false;
}

// What the run does with the list's archive besides building it.
struct ListPlan {
    bool removable = false;
    bool split = false;
    QString tempArchive;  // unquoted; only when split
    QString destDir;      // only when split
};

ListPlan PlanList(const BackupList& list, bool floppyMinimum)
{
    ListPlan plan;
    plan.removable = floppyMinimum || DriveKind(ArchiveFile(list)) == 2;
    plan.split = floppyMinimum || list.SplitSize != 0;
    return plan;
}

// Points the list in memory at a fresh temporary archive; false after logging
// why that was not possible (the archiver then does not run, so nothing is
// added to a stale archive).
bool UseTempArchive(AppState& app, RunState& run, ListPlan& plan, int slot, bool floppyMinimum)
{
    BackupList& list = app.CurrentList;
    const QString temp = TempDir();
    QString error;
    if (!TempDirUsable(temp, &error)) {
        AddRunLogLine(run, list, LogOtherFailure, error);
        return false;
    }
    plan.tempArchive = TempArchivePath(temp, slot, ArchiveFile(list));
    if (!PrepareTempArchive(plan.tempArchive, &error)) {
        AddRunLogLine(run, list, LogOtherFailure, error);
        return false;
    }
    plan.destDir = floppyMinimum ? app.FloppyDrive + QStringLiteral(":\\") : DirPart(ArchiveFile(list));
    list.ArchivePath = QuoteIfBlank(plan.tempArchive);
    return true;
}

// Builds the archive and checks that it is there: a module that reports
// success without an archive must not make the run report completion.
bool BuildArchive(AppState& app, const ListPlan& plan)
{
    const QString command = ArchiverCommandLine(app.CurrentList);
    if (plan.removable && !plan.split)
        app.dialogs->ShowInfo(QStringLiteral("ディスクをセットしてください\nﾊﾞｯｸｱｯﾌﾟ先 : ") +
                              FieldText(app.CurrentList.ArchivePath));
    return CallArchiver(app, command) && FileIsThere(ArchiveFile(app.CurrentList));
}

void DeleteAfterSplit(RunState& run, const BackupList& list, const QString& tempArchive)
{
    QString error;
    if (!DeleteTempArchive(tempArchive, &error))
        AddRunLogLine(run, list, LogOtherFailure, error);
}

void SplitAtOnce(AppState& app, RunState& run, const ListPlan& plan)
{
    const BackupList& list = app.CurrentList;
    if (FileSplit(app, plan.tempArchive, plan.destDir, list.SplitSize, false, QString()))
        DeleteAfterSplit(run, list, plan.tempArchive);
    else
        AddRunLogLine(run, list, LogSplitFailed);
}

// Adds the archive's length to the floppy-minimum total; an archive that
// cannot be measured leaves the queue, as it could not be split either.
void CountFloppyBytes(AppState& app, RunState& run, const ListPlan& plan)
{
    QString error;
    const qint64 length = TempArchiveLength(plan.tempArchive, &error);
    if (length >= 0) {
        run.RunTotalBytes += length;
        return;
    }
    AddRunLogLine(run, app.CurrentList, LogOtherFailure, error);
    run.SplitQueue.removeLast();
}

void BackupOneList(AppState& app, RunState& run, int n, bool single, bool floppyMinimum)
{
    if (!LoadRunList(app, run, n, single))
        return;
    app.activeWindow->SetStatusText(RunStatusText(app.CurrentList, single));
    app.activeWindow->ProcessEvents();

    ListPlan plan = PlanList(app.CurrentList, floppyMinimum);
    const int slot = single ? app.CurrentList.ListNo : n;
    if (plan.split && !UseTempArchive(app, run, plan, slot, floppyMinimum))
        return;
    const bool queued = plan.removable && plan.split;
    if (queued)
        run.SplitQueue.append({plan.tempArchive, plan.destDir,
                               floppyMinimum ? -1 : app.CurrentList.SplitSize});

    if (!BuildArchive(app, plan)) {
        AddRunLogLine(run, app.CurrentList, LogArchiverFailed);
        if (queued)
            run.SplitQueue.removeLast();
        return;
    }
    if (plan.split && !plan.removable)
        SplitAtOnce(app, run, plan);
    if (floppyMinimum)
        CountFloppyBytes(app, run, plan);
}

void SplitQueued(AppState& app, RunState& run, bool floppyMinimum)
{
    if (run.SplitQueue.isEmpty())
        return;
    if (floppyMinimum)
        app.dialogs->ShowInfo(FloppyAnnouncementText(FloppyDisksNeeded(run.RunTotalBytes)),
                              FloppyAnnouncementTitle());
    for (const SplitJob& job : run.SplitQueue) {
        const QString names = job.TempArchive + QStringLiteral(" to ") + job.DestDir;
        if (!FileSplit(app, job.TempArchive, job.DestDir, job.JobSplitSize, false, run.RunMarkerName)) {
            AddRunLogLine(run, app.CurrentList, LogQueuedSplitFailed, names);
            continue;
        }
        QString error;
        if (!DeleteTempArchive(job.TempArchive, &error))
            AppendRunLog(run, names + QLatin1Char('(') + error + QLatin1Char(')'));
    }
}

}  // namespace

void RunBackup(AppState& app, qint16 firstNo, qint16 lastNo, bool floppyMinimum)
{
    app.activeWindow->SetMousePointer(Pointer::Hourglass);
    app.dialogs->SetInitialDir(app.WindowsRoot);

    RunState run;
    run.RunMarkerName = MakeTempName();
    const bool single = SingleList(firstNo, lastNo);
    if (single)
        BackupOneList(app, run, -1, true, floppyMinimum);
    else
        for (int n = firstNo; n <= lastNo; ++n)
            BackupOneList(app, run, n, false, floppyMinimum);
    SplitQueued(app, run, floppyMinimum);

    app.activeWindow->SetMousePointer(Pointer::Default);
    app.dialogs->ShowMessage(RunReportText(run, firstNo, lastNo));
}

}  // namespace kelbrin
