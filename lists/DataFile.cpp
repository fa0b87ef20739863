#include "lists/DataFile.h"

#include "lists/ListFile.h"
#include "lists/ListRecord.h"
#include "lists/WorkFile.h"
#include "startup/AppState.h"
#include "startup/Settings.h"
#include "support/Dialogs.h"
#include "support/FileHelpers.h"
#include "support/PathText.h"

#include <algorithm>

namespace kelbrin {

namespace {
const QString kFilter = QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾘｽﾄﾃﾞｰﾀ(*.dat)|*.dat");
const QString kSaveAsTitle = QStringLiteral("名前を付けて保存");
const QString kNothingToSave = QStringLiteral("データがないので保存できません");

enum class Saved { Yes, Cancelled, Failed };

// The program directory is where the working copy lives.
QString programDirectory(const AppState& state)
{
    return DirPart(state.WorkFilePath);
}

void startInProgramDirectory(AppState& state)
{
    state.dialogs->SetInitialDir(programDirectory(state));
}

// Copies the working copy over the data file; Modified stays true unless the
// copy is complete.
bool copyToDataFile(AppState& state, DataFileWindow& window)
{
    if (!CopyWholeFile(state, state.WorkFilePath, state.DataFilePath))
        return false;
    state.Modified = false;
    window.ShowList();
    return true;
}

// The copy under a newly chosen name, which is kept only when the copy succeeds.
bool copyToNewName(AppState& state, DataFileWindow& window, const QString& name)
{
    const QString previous = state.DataFilePath;
    state.DataFilePath = name;
    if (copyToDataFile(state, window))
        return true;
    state.DataFilePath = previous;
    return false;
}

Saved saveData(AppState& state, DataFileWindow& window)
{
    if (!state.dialogs->AskOkCancel(QStringLiteral("バックアップリストデータが変更されています\n変更を保存しますか"),
                                    QStringLiteral("データ保存 - 確認")))
        return Saved::Cancelled;
    if (WorkFileLength(state) == 0) {
        state.dialogs->ShowMessage(QStringLiteral("データがないので ") + state.DataFilePath +
                                   QStringLiteral(" は削除されます"));
        if (!state.DataFilePath.isEmpty() && !DeleteIfExists(state, state.DataFilePath))
            return Saved::Failed;
        state.Modified = false;
        window.ShowList();
        return Saved::Yes;
    }
    if (state.DataFilePath.isEmpty()) {
        startInProgramDirectory(state);
        const QString name = state.dialogs->AskSaveFile(kSaveAsTitle, kFilter, QStringLiteral("dat"));
        if (name.isEmpty())
            return Saved::Cancelled;
        return copyToNewName(state, window, name) ? Saved::Yes : Saved::Failed;
    }
    return copyToDataFile(state, window) ? Saved::Yes : Saved::Failed;
}

// A failed save must not be followed by anything that throws the changes away.
bool saveBeforeLeaving(AppState& state, DataFileWindow& window)
{
    return !state.Modified || saveData(state, window) != Saved::Failed;
}
}  // namespace

bool OpenWorkingCopy(AppState& state)
{
    if (!FileExists(state.DataFilePath)) {
        state.DataFilePath.clear();
        return true;
    }
    if (CopyWholeFile(state, state.DataFilePath, state.WorkFilePath))
        return true;
    // The working copy does not hold this file: saving it under this name
    // would overwrite the file with other lists.
    state.DataFilePath.clear();
    return false;
}

bool SaveData(AppState& state, DataFileWindow& window)
{
    return saveData(state, window) == Saved::Yes;
}

void FileNew(AppState& state, DataFileWindow& window)
{
    if (!saveBeforeLeaving(state, window))
        return;
    if (!DeleteIfExists(state, state.WorkFilePath))
        return;
    state.DataFilePath.clear();
    window.SetSaveEnabled(false);
    state.Modified = false;
    state.CurrentListNo = 0;
    window.ShowList();
}

void FileOpen(AppState& state, DataFileWindow& window)
{
    if (!saveBeforeLeaving(state, window))
        return;
    startInProgramDirectory(state);
    const QString name = state.dialogs->AskOpenFile(QStringLiteral("ファイルを開く"), kFilter, false);
    if (name.isEmpty())
        return;
    const QString previous = state.DataFilePath;
    state.DataFilePath = name;
    if (!OpenWorkingCopy(state)) {
        state.DataFilePath = previous;
        return;
    }
    window.SetSaveEnabled(true);
    state.CurrentListNo = 0;
    window.ShowList();
}

bool FileSaveAs(AppState& state, DataFileWindow& window)
{
    if (WorkFileLength(state) == 0) {
        state.dialogs->ShowMessage(kNothingToSave);
        return false;
    }
    startInProgramDirectory(state);
    const QString name = state.dialogs->AskSaveFile(kSaveAsTitle, kFilter, QString());
    if (name.isEmpty())
        return false;
    return copyToNewName(state, window, name);
}

bool FileSave(AppState& state, DataFileWindow& window)
{
    if (WorkFileLength(state) == 0) {
        state.dialogs->ShowMessage(kNothingToSave);
        return false;
    }
    if (state.DataFilePath.isEmpty())
        return FileSaveAs(state, window);
    return copyToDataFile(state, window);
}

bool ExitProgram(AppState& state, DataFileWindow& window)
{
    if (!saveBeforeLeaving(state, window))
        return false;
    if (!state.DataFilePath.isEmpty())
        RegSetString(QStringLiteral("Current_User"), state.RegKeyPath, QStringLiteral("RecentFile"),
                     state.DataFilePath);
    DeleteIfExists(state, state.WorkFilePath);
    return true;
}

bool DeleteList(AppState& state, const QString& selectedLine)
{
    const int selected = state.CurrentListNo;
    if (selected < 1 || selected > ListCount(state))
        return false;
    if (!state.dialogs->AskOkCancel(QStringLiteral("バックアップリスト\n") + selectedLine +
                                        QStringLiteral("\nを削除します\nよろしいですか"),
                                    QStringLiteral("削除確認")))
        return false;
    QByteArray data;
    if (!ReadWholeFile(state, state.WorkFilePath, &data, true))
        return false;
    const int count = ListCount(state);
    // The rest is built in memory and replaces the working copy in one step, so
    // that a failure part way leaves every list where it was.
    QByteArray rest;
    rest.reserve(qint64(count - 1) * RecordLength);
    for (int i = 1; i <= count; ++i) {
        if (i == selected)
            continue;
        QByteArray record = data.mid(qint64(i - 1) * RecordLength, RecordLength);
        if (i > selected)
            SetRecordListNo(record.data(), qint16(i - 1));
        rest.append(record);
    }
    if (!ReplaceWholeFile(state, state.WorkFilePath, rest))
        return false;
    state.CurrentListNo = 0;
    MarkModified(state);
    return true;
}

bool ChOrder(AppState& state, DataFileWindow& window, const QString& direction)
{
    const QString d = direction.toLower();
    const int from = state.CurrentListNo;
    const int to = d == QLatin1String("u") ? from - 1 : d == QLatin1String("d") ? from + 1 : 0;
    QByteArray data;
    if (!ReadWholeFile(state, state.WorkFilePath, &data, true))
        return false;
    const int count = int(qMin<qint64>(data.size() / RecordLength, MaxListCount));
    if (from < 1 || from > count || to < 1 || to > count)
        return false;
    // The records change places as they are, byte for byte; only their numbers change.
    char* a = data.data() + qint64(from - 1) * RecordLength;
    char* b = data.data() + qint64(to - 1) * RecordLength;
    std::swap_ranges(a, a + RecordLength, b);
    SetRecordListNo(b, qint16(to));
    SetRecordListNo(a, qint16(from));
    const BackupList moved = DecodeRecord(b);
    if (!ReplaceWholeFile(state, state.WorkFilePath, data))
        return false;
    state.CurrentList = moved;
    state.CurrentListNo = to;
    MarkModified(state);
    window.ShowList();
    return true;
}

}  // namespace kelbrin
