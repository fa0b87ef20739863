#include "startup/Settings.h"

namespace kelbrin {

qint64 HiveHandle(const QString&) { return -1; }
QString RegGetString(const QString&, const QString&, const QString&) { return {}; }
bool RegSetString(const QString&, const QString&, const QString&, const QString&) { return false; }
qint32 RegGetLong(const QString&, const QString&, const QString&) { return 0; }
bool RegSetLong(const QString&, const QString&, const QString&, qint32) { return false; }

}  // namespace kelbrin
