// Until the windows exist, the program shows where it keeps its files and
// which drives it sees.
#include "platform/Dirs.h"
#include "platform/DriveMap.h"
#include "ui/QtDialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kelbrin::QtDialogs dialogs;
    QString text = QStringLiteral("Kelbrin\n\nデータ: %1\n設定: %2\n\n")
                       .arg(kelbrin::platform::DataDir(), kelbrin::platform::DrivesConfPath());
    for (const auto& d : kelbrin::platform::Drives().entries())
        text += QStringLiteral("%1: %2\n").arg(d.letter).arg(d.hostDir);
    dialogs.ShowInfo(text);
    return 0;
}
