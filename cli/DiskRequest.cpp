#include "cli/DiskRequest.h"

#include <QRegularExpression>

namespace kelbrin::cli {

namespace {
int number(const QRegularExpressionMatch& m, int group)
{
    return m.hasMatch() ? m.captured(group).toInt() : 0;
}
}  // namespace

void DiskContext::observe(const QString& text)
{
    static const QRegularExpression driveLine(QStringLiteral("ドライブ ([A-Za-z]):"));
    static const QRegularExpression piecePath(QStringLiteral("分割先ﾌｧｲﾙ名 : ([A-Za-z]):"));
    static const QRegularExpression pieceNo(QStringLiteral("分割状況 : (\\d+) 個目"));
    static const QRegularExpression mergeDisk(QStringLiteral("ディスク = (\\d+) 枚目"));
    static const QRegularExpression wrongDisk(
        QStringLiteral("ディスクが違います\\n([A-Za-z]):[^\\n]*\\.(\\d{3})が存在する"));
    static const QRegularExpression descriptorDisk(QStringLiteral("ディスク枚数 = (\\d+)"));

    for (const QRegularExpression* re : {&driveLine, &piecePath}) {
        const auto m = re->match(text);
        if (m.hasMatch())
            drive_ = m.captured(1).at(0).toUpper();
    }
    if (const auto m = pieceNo.match(text); m.hasMatch())
        piece_ = number(m, 1);
    if (const auto m = mergeDisk.match(text); m.hasMatch())
        disk_ = number(m, 1);
    if (const auto m = descriptorDisk.match(text); m.hasMatch())
        disk_ = number(m, 1);
    if (const auto m = wrongDisk.match(text); m.hasMatch()) {
        drive_ = m.captured(1).at(0).toUpper();
        // The merge asks for disk k when it wants piece k.
        disk_ = number(m, 2);
    }
}

DiskRequest DiskContext::request(const QString& prompt, const QString& title)
{
    observe(prompt);
    DiskRequest r;
    r.drive = drive_;
    r.disk = disk_;
    r.piece = piece_;
    r.prompt = prompt;
    r.title = title;
    return r;
}

}  // namespace kelbrin::cli
