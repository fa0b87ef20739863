#include "support/PathText.h"

#include "support/Strings.h"

namespace kelbrin {

namespace {
const QString kBackslash = QStringLiteral("\\");
const QString kDot = QStringLiteral(".");

// Segment i is the text before the i-th backslash; what follows the last one
// is not a segment.
QStringList segments(const QString& text)
{
    QStringList parts = text.split(QLatin1Char('\\'));
    parts.removeLast();
    return parts;
}

// The text after the k-th backslash (k counted from 1).
QString afterBackslash(const QString& text, int k)
{
    qsizetype pos = -1;
    for (int i = 0; i < k; ++i)
        pos = text.indexOf(QLatin1Char('\\'), pos + 1);
    return text.mid(pos + 1);
}
}  // namespace

QString FilePart(const QString& path)
{
    const int p = LastPos(path, kBackslash);
    return p == 0 ? path : path.mid(p);
}

QString BaseName(const QString& path)
{
    const QString file = FilePart(path);
    const int p = LastPos(file, kDot);
    return p == 0 ? file : file.left(p - 1);
}

QString ExtPart(const QString& path)
{
    const QString file = FilePart(path);
    const int p = LastPos(file, kDot);
    return p == 0 ? QString() : file.mid(p);
}

QString DirPart(const QString& path)
{
    const int p = LastPos(path, kBackslash);
    if (p > 3)
        return path.left(p - 1);
    if (p == 3)
        return path.left(3);
    return QString();
}

QStringList SplitFileList(const QString& text)
{
    const QChar nul(0);
    if (!text.contains(nul))
        return {text};
    const QStringList parts = text.split(nul);
    const QString dir = AddBackslash(parts.first());
    QStringList files;
    for (qsizetype i = 1; i < parts.size() && !parts.at(i).isEmpty(); ++i)
        files.append(dir + parts.at(i));
    return files;
}

QString RelativePath(const QString& path, const QString& base)
{
    const QString p = Unquote(path);
    const QString b = AddBackslash(Unquote(base));
    const QStringList ps = segments(p);
    const QStringList bs = segments(b);
    const int m = int(bs.size());
    const int n = int(qMin(ps.size(), bs.size()));
    int k = 0;
    while (k < n && ps.at(k).compare(bs.at(k), Qt::CaseInsensitive) == 0)
        ++k;
    if (k == 0)
        return p;
    if (k == m)
        return afterBackslash(p, k);
    return QString(m - k + 1, QLatin1Char('.')) + kBackslash + afterBackslash(p, k);
}

}  // namespace kelbrin
