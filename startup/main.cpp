// The program: the start-up sequence, then, until the main window exists, a
// box that lists the lists of the working copy. With any command line the
// program ends after start-up without touching the display.
#include "lists/DataFile.h"
#include "lists/ListFile.h"
#include "platform/InstanceLock.h"
#include "startup/AppState.h"
#include "startup/HeadlessDialogs.h"
#include "startup/Startup.h"
#include "support/ActiveWindow.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

QString listingText(kelbrin::AppState& state)
{
    QString text = QStringLiteral("データファイル: %1\n\n")
                       .arg(state.DataFilePath.isEmpty() ? QStringLiteral("(無題)") : state.DataFilePath);
    const QList<kelbrin::BackupList> lists = kelbrin::ReadListing(state);
    for (const kelbrin::BackupList& list : lists)
        text += QStringLiteral("%1: %2\n").arg(list.ListNo).arg(kelbrin::FieldText(list.Name));
    if (lists.isEmpty())
        text += QStringLiteral("バックアップリストはありません\n");
    return text;
}

// Start-up, then the stand-in for the main window when one is to be shown.
int run(kelbrin::Dialogs& dialogs, const QStringList& arguments)
{
    kelbrin::NoWindow window;
    kelbrin::AppState state;
    state.dialogs = &dialogs;
    state.activeWindow = &window;
    kelbrin::platform::InstanceLock lock;
    const kelbrin::StartupResult started = kelbrin::StartProgram(state, arguments, lock);
    if (!started.showMainWindow)
        return started.exitCode;
    kelbrin::InitDatFile(state);
    kelbrin::NoDataFileWindow listWindow;
    do
        dialogs.ShowInfo(listingText(state));
    while (!kelbrin::ExitProgram(state, listWindow));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Decided before any application object exists: a command line must run
    // on a machine without a display.
    if (!arguments.isEmpty()) {
        QCoreApplication app(argc, argv);
        kelbrin::HeadlessDialogs dialogs;
        return run(dialogs, arguments);
    }
    QApplication app(argc, argv);
    kelbrin::QtDialogs dialogs;
    return run(dialogs, arguments);
}
