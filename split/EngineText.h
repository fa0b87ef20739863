// Texts the split and merge engines share: grouped numbers and the messages
// for read and write failures, which name the file and the reason.
#pragma once

#include <QString>

namespace kelbrin {

// "#,##0": 1457664 -> "1,457,664".
QString GroupDigits(qint64 value);
QString ReadFailureText(const QString& windowsPath, const QString& reason);
QString WriteFailureText(const QString& windowsPath, const QString& reason);

}  // namespace kelbrin
