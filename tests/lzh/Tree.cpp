#include "Tree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelbrin::lzh::test {

void SetTime(const QString& path, long long mtime)
{
    struct timespec ts[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), ts, AT_SYMLINK_NOFOLLOW);
}

void WriteFile(const QString& path, const QByteArray& data, long long mtime, unsigned mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    SetTime(path, mtime);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Snapshot Snap(const QString& root)
{
    Snapshot s;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st;
        ::lstat(QFile::encodeName(p).constData(), &st);
        Entry e;
        e.dir = S_ISDIR(st.st_mode);
        e.mtime = st.st_mtime;
        e.mode = st.st_mode & 07777;
        if (S_ISLNK(st.st_mode)) {
            e.link = QFile::symLinkTarget(p);
            e.mode = 0;
            e.mtime = 0;
        } else if (!e.dir) {
            e.data = ReadAll(p);
        }
        s.insert(QDir(root).relativeFilePath(p), e);
    }
    return s;
}

QString Diff(const Snapshot& a, const Snapshot& b)
{
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (!b.contains(it.key()))
            return QStringLiteral("missing: ") + it.key();
        const Entry& x = it.value();
        const Entry& y = b.value(it.key());
        if (!(x == y))
            return QStringLiteral("differs: %1 (size %2/%3 time %4/%5 mode %6/%7)")
                .arg(it.key()).arg(x.data.size()).arg(y.data.size()).arg(x.mtime).arg(y.mtime)
                .arg(x.mode, 0, 8).arg(y.mode, 0, 8);
    }
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            return QStringLiteral("extra: ") + it.key();
    return QString();
}

QByteArray Noise(int size, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(g.generate() & 0xFF);
    return b;
}

QByteArray Text(int size)
{
    QByteArray b;
    int i = 0;
    while (b.size() < size)
        b += QByteArray("line ") + QByteArray::number(i++ * 7919 % 1000) + " of some text to pack\n";
    return b.left(size);
}

}  // namespace kelbrin::lzh::test
