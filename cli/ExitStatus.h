// The exit statuses of kelbrin-cli, for scripts and cron.
#pragma once

namespace kelbrin::cli {

enum ExitStatus {
    ExitOk = 0,       // the job did what was asked
    ExitFailed = 1,   // a check failed, the run reported failures, a split or merge failed
    ExitUsage = 2,    // the command line was wrong (unknown command, list, path)
    ExitStartup = 3,  // the start-up checks failed (archiver missing, no floppy drive set)
    ExitLoop = 4,     // ended because the same question came again and again
};

}  // namespace kelbrin::cli
