#include "split/SplitSteps.h"

#include "platform/FileApi.h"
#include "platform/HostPath.h"
#include "split/BlockCopy.h"
#include "split/EngineText.h"
#include "split/SplitSet.h"
#include "support/ActiveWindow.h"
#include "support/Dialogs.h"
#include "support/FileHelpers.h"
#include "support/PathText.h"

namespace kelbrin {

namespace {
bool openSource(SplitJob& job)
{
    const platform::HostPath host = platform::ToHostPath(job.s.SrcFile);
    job.source.setFileName(host.path);
    if (!host.ok || !job.source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        job.dialogs.ShowInfo(ReadFailureText(job.s.SrcFile, host.ok ? job.source.errorString() : host.error));
        return false;
    }
    job.readPos = 1;
    return true;
}

// The overwrite question for an existing piece; false when the user keeps it
// or it cannot be deleted.
bool clearPiecePath(SplitJob& job)
{
    const SplitState& s = job.s;
    if (!FileExists(s.PiecePath))
        return true;
    if (!job.dialogs.AskOkCancel(QStringLiteral("ファイル '") + s.PiecePath +
                                     QStringLiteral("' は存在します\n上書きしてもよろしいですか"),
                                 QStringLiteral("ファイル - 上書き確認")))
        return false;
    QString why;
    if (!platform::RemoveFile(platform::ToHostPath(s.PiecePath).path, &why)) {
        job.dialogs.ShowInfo(WriteFailureText(s.PiecePath, why));
        return false;
    }
    return true;
}

bool writeOnePiece(SplitJob& job)
{
    SplitState& s = job.s;
    const platform::HostPath host = platform::ToHostPath(s.PiecePath);
    platform::OutFile out;
    if (!host.ok || !out.open(host.path)) {
        job.dialogs.ShowInfo(WriteFailureText(s.PiecePath, host.ok ? out.errorString() : host.error));
        return false;
    }
    const qint64 start = job.readPos;
    const CopyOutcome copied = CopyBlocks(job.source, out, s.SplitSize, job.buffer, [&job, start](qint64 before) {
        job.readPos = start + before;
        ShowSplitProgress(job);
    });
    if (!copied.ok()) {
        job.dialogs.ShowInfo(copied.fault == CopyFault::Read ? ReadFailureText(s.SrcFile, copied.reason)
                                                             : WriteFailureText(s.PiecePath, copied.reason));
        return false;
    }
    job.readPos = start + s.SplitSize;
    if (!out.close()) {
        job.dialogs.ShowInfo(WriteFailureText(s.PiecePath, out.errorString()));
        return false;
    }
    return true;
}
}  // namespace

bool WritePieces(SplitJob& job)
{
    SplitState& s = job.s;
    if (!openSource(job))
        return false;
    s.PieceStart = 1;
    s.PieceCount = 0;
    for (;;) {
        if (job.atEnd()) {
            job.closeSource();
            return true;
        }
        ++s.PieceCount;
        s.PiecePath = PieceName(s.BasePath, s.PieceCount);
        if (s.PromptDisk)
            job.dialogs.ShowInfo(QStringLiteral("ディスクをセットしてください\n\n") + SplitStatusText(job, false));
        if (s.IsRemovable && !PrepareSplitDisk(job))
            return false;
        if (s.SplitSize >= s.SrcLength) {
            job.closeSource();
            if (!CopyWhole(job))
                return false;
            s.CopiedWhole = true;
            return true;
        }
        if (s.PieceStart + s.SplitSize - 1 > s.SrcLength)
            s.SplitSize = s.SrcLength - s.PieceStart + 1;
        job.window.ProcessEvents();
        job.window.SetStatusText(QStringLiteral("ﾌｧｲﾙ分割中 ... ") + s.SrcFile + QStringLiteral(" to ") +
                                 FilePart(s.PiecePath));
        if (!clearPiecePath(job) || !writeOnePiece(job)) {
            job.closeSource();
            return false;
        }
        s.PieceStart += s.SplitSize;
    }
}

}  // namespace kelbrin
