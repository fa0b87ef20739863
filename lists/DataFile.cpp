#include "lists/DataFile.h"

namespace kelbrin {

bool OpenWorkingCopy(AppState&) { return false; }
bool SaveData(AppState&, DataFileWindow&) { return false; }
void FileNew(AppState&, DataFileWindow&) {}
void FileOpen(AppState&, DataFileWindow&) {}
bool FileSave(AppState&, DataFileWindow&) { return false; }
bool FileSaveAs(AppState&, DataFileWindow&) { return false; }
void ExitProgram(AppState&, DataFileWindow&) {}
bool DeleteList(AppState&, const QString&) { return false; }
bool ChOrder(AppState&, DataFileWindow&, const QString&) { return false; }

}  // namespace kelbrin
