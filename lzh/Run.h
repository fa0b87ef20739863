// Runs a parsed command once its paths are host paths.
#pragma once

#include "lzh/CommandLine.h"
#include "lzh/Options.h"

namespace kelbrin::lzh {

// baseHost: the base directory (add) or target directory (extract); empty
// for the current directory.
Report RunCommand(const Command& c, const QString& archiveHost, const QString& baseHost);

// One short line for the caller: what was done, or the error.
QString Summary(const Command& c, const Report& r);

}  // namespace kelbrin::lzh
