#include "cli/CliPaths.h"

#include "platform/HostPath.h"

#include <QDir>
#include <QRegularExpression>

namespace kelbrin::cli {

bool IsWindowsPath(const QString& arg)
{
    static const QRegularExpression re(QStringLiteral("\\A[A-Za-z]:([\\\\/]|\\z)"));
    return re.match(arg).hasMatch();
}

QString ProgramPath(const QString& arg, QString* error)
{
    if (arg.isEmpty()) {
        *error = QStringLiteral("パスが空です");
        return QString();
    }
    if (IsWindowsPath(arg)) {
        QString win = arg;
        win.replace(QLatin1Char('/'), QLatin1Char('\\'));
        win[0] = win[0].toUpper();
        if (win.size() == 2)
            win += QLatin1Char('\\');
        return win;
    }
    const QString host = QDir::cleanPath(QDir::current().absoluteFilePath(arg));
    QString why;
    const QString win = platform::ToWindowsPath(host, &why);
    if (win.isEmpty())
        *error = why.isEmpty() ? QStringLiteral("%1 はどのドライブにもありません (drives.conf)").arg(host) : why;
    return win;
}

}  // namespace kelbrin::cli
