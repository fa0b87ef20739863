#include "split/FileSplit.h"
namespace kelbrin {
bool FileSplit(AppState&, const QString&, const QString&, const QString&, bool, const QString&) { return false; }
bool FileSplit(AppState& app, const QString& s, const QString& o, qint64 size, bool p, const QString& m)
{
    return FileSplit(app, s, o, QString::number(size), p, m);
}
}
