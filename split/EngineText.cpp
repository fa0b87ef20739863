#include "split/EngineText.h"

namespace kelbrin {

QString GroupDigits(qint64 value)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString ReadFailureText(const QString& windowsPath, const QString& reason)
{
    return QStringLiteral("ファイル '%1' を読み込めません\n%2").arg(windowsPath, reason);
}

QString WriteFailureText(const QString& windowsPath, const QString& reason)
{
    return QStringLiteral("ファイル '%1' に書き込めません\n%2").arg(windowsPath, reason);
}

}  // namespace kelbrin
