// kelbrin-cli: the backup lists of kelbrin, run from a terminal, cron or a
// systemd timer.
#include "cli/CliArgs.h"
#include "cli/ExitStatus.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kelbrin::cli;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CliArgs args;
    QString error;
    if (!ParseArgs(app.arguments().mid(1), &args, &error)) {
        std::fprintf(stderr, "kelbrin-cli: %s\n\n%s", error.toUtf8().constData(), UsageText().toUtf8().constData());
        return ExitUsage;
    }
    if (args.command == QLatin1String("help")) {
        std::fputs(UsageText().toUtf8().constData(), stdout);
        return ExitOk;
    }
    return ExitOk;
}
