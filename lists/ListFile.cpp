#include "lists/ListFile.h"

#include "startup/AppState.h"

namespace kelbrin {

ListRead ReadList(AppState&, int) { return ListRead::Failed; }
bool WriteList(AppState&) { return false; }
bool InitDatFile(AppState&) { return false; }
void MarkModified(AppState& state) { state.Modified = true; }
qint64 WorkFileLength(const AppState&) { return 0; }
int ListCount(const AppState&) { return 0; }
QList<BackupList> ReadListing(AppState&, bool* ok)
{
    if (ok)
        *ok = false;
    return {};
}

}  // namespace kelbrin
