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

QStringList arguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

int runHeadless(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kelbrin::HeadlessDialogs dialogs;
    kelbrin::NoWindow window;
    kelbrin::AppState state;
    state.dialogs = &dialogs;
    state.activeWindow = &window;
    kelbrin::platform::InstanceLock lock;
    return kelbrin::StartProgram(state, arguments(argc, argv), lock).exitCode;
}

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

int runWindowed(int argc, char** argv)
{
    QApplication app(argc, argv);
    kelbrin::QtDialogs dialogs;
    kelbrin::NoWindow window;
    kelbrin::AppState state;
    state.dialogs = &dialogs;
    state.activeWindow = &window;
    kelbrin::platform::InstanceLock lock;
    const kelbrin::StartupResult started = kelbrin::StartProgram(state, {}, lock);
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
    // Decided before any application object exists: a command line must run
    // on a machine without a display.
    return argc > 1 ? runHeadless(argc, argv) : runWindowed(argc, argv);
}
