#include "merge/MergeFiles.h"
namespace kelbrin {
bool MergeFiles(AppState&, const QString&, const QString&) { return false; }
}
