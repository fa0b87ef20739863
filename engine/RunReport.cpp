#include "engine/RunReport.h"

#include "support/Strings.h"

namespace kelbrin {

QString SignedNumberText(qint64 n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QString RunReportText(const RunState& run, qint16 firstNo, qint16 lastNo)
{
    if (!run.RunLog.isEmpty())
        return QStringLiteral("次のバックアップに失敗しました\n") + run.RunLog;
    QString text = QStringLiteral("バックアップは完了しました");
    if (firstNo != -1)
        text += QStringLiteral("\n         (No ") + SignedNumberText(firstNo) + QStringLiteral(" - ") +
                SignedNumberText(lastNo) + QLatin1Char(')');
    return text;
}

qint64 FloppyDisksNeeded(qint64 totalBytes)
{
    return static_cast<qint64>(RoundUp(static_cast<double>(totalBytes) / kFloppyDataBytes, 0));
}

QString FloppyAnnouncementText(qint64 disks)
{
    return QStringLiteral("ﾃﾞｨｽｸをｾｯﾄしてください\n合計 ") + QString::number(disks) +
           QStringLiteral(" 枚の\nﾃﾞｨｽｸが必要です");
}

}  // namespace kelbrin
