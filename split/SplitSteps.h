// The steps of FileSplit, in calling order, each on the split's own job.
#pragma once

#include "split/SplitState.h"

namespace kelbrin {

bool ParseSplitSize(SplitJob& job, const QString& sizeSpec);
bool CheckSplitSource(SplitJob& job);
bool CheckSplitTarget(SplitJob& job);
bool WritePieces(SplitJob& job);
// Waits for a writable disk with free space in the drive of OutPath.
bool EnsureDiskUsable(SplitJob& job);
// Asks for, checks and if need be formats the disk of the next piece; fixes
// the piece size in auto mode and leaves the run marker.
bool PrepareSplitDisk(SplitJob& job);
bool CopyWhole(SplitJob& job);
QString SplitStatusText(const SplitJob& job, bool withDisk);
void ShowSplitProgress(SplitJob& job);

}  // namespace kelbrin
