#include "lzh/Collect.h"

#include "lzh/ArchiveReader.h"
#include "lzh/ProgressMeter.h"
#include "support/Wildcard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

namespace kelbrin::lzh {

namespace {

struct Walk {
    const ArchiveOptions& opt;
    QString pattern;
    QString excludeCanonical;
    Collected& out;
    QSet<QString>& seen;   // stored paths already collected
    ProgressMeter& meter;  // a large tree takes a while to walk
    int files = 0;
};

bool statPath(const QString& host, struct stat& st)
{
    return ::stat(QFile::encodeName(host).constData(), &st) == 0;
}

bool isHidden(const QString& name) { return name.startsWith(QLatin1Char('.')); }

QStringList storedName(const Walk& w, const QStringList& rel, const QString& name)
{
    return w.opt.storePaths ? rel + QStringList{name} : QStringList{name};
}

void addEntry(Walk& w, const QString& host, const QStringList& stored, const struct stat& st, bool isDir)
{
    const QString key = stored.join(QLatin1Char('/'));
    if (w.seen.contains(key)) {
        if (!isDir && !w.opt.storePaths)
            w.out.warnings.append(QStringLiteral("同じ名前のファイルが二つあります。後の方は格納しません: %1").arg(host));
        return;
    }
    w.seen.insert(key);
    SourceEntry e;
    e.hostPath = host;
    e.stored = stored;
    e.isDir = isDir;
    e.size = isDir ? 0 : (long long)st.st_size;
    e.mtime = (long long)st.st_mtime;
    e.mode = unsigned(st.st_mode);
    w.out.entries.append(e);
}

void walk(Walk& w, const QString& dirHost, const QStringList& rel)
{
    if (!w.meter.report(rel.join(QLatin1Char('/')), 0))
        return;
    const QStringList names =
        QDir(dirHost).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList subdirs;
    for (const QString& name : names) {
        if (w.opt.hidden == 0 && isHidden(name))
            continue;
        const QString host = dirHost + QLatin1Char('/') + name;
        struct stat st;
        if (!statPath(host, st)) {
            w.out.warnings.append(QStringLiteral("ファイル %1 の情報を読めないので格納しません").arg(host));
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // A linked directory could lead back into the tree; it is not followed.
            if (!QFileInfo(host).isSymLink())
                subdirs.append(name);
            else if (w.opt.recursion > 0)
                w.out.warnings.append(QStringLiteral("ディレクトリへのリンクはたどりません: %1").arg(host));
            continue;
        }
        if (!DosWildcardMatch(w.pattern, name))
            continue;
        if (!S_ISREG(st.st_mode)) {
            w.out.warnings.append(QStringLiteral("通常のファイルではないので格納しません: %1").arg(host));
            continue;
        }
        if (!w.excludeCanonical.isEmpty() && QFileInfo(host).canonicalFilePath() == w.excludeCanonical)
            continue;
        if (name.contains(QLatin1String(".kelbrin-")) && name.endsWith(QLatin1String(".tmp")))
            continue;  // an archive being written right now
        addEntry(w, host, storedName(w, rel, name), st, false);
        ++w.files;
    }
    if (w.opt.recursion == 0)
        return;
    for (const QString& name : subdirs) {
        const QString host = dirHost + QLatin1Char('/') + name;
        if (w.opt.hidden == 2 && w.opt.storePaths) {
            struct stat st;
            if (statPath(host, st))
                addEntry(w, host, rel + QStringList{name}, st, true);
        }
        walk(w, host, rel + QStringList{name});
    }
}

// The existing entry of dir named like name ignoring case.
QString findCaseless(const QString& dir, const QString& name)
{
    if (QFileInfo::exists(dir + QLatin1Char('/') + name))
        return name;
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

}  // namespace

Collected CollectFiles(const QString& baseHost, const QStringList& targets, const ArchiveOptions& opt,
                       const QString& excludeHost)
{
    Collected out;
    QSet<QString> seen;
    ProgressMeter meter(opt.progress, 0);
    const QString exclude = excludeHost.isEmpty() ? QString() : QFileInfo(excludeHost).canonicalFilePath();
    if (!QFileInfo(baseHost).isDir()) {
        out.error = QStringLiteral("基準ディレクトリ %1 がありません").arg(baseHost);
        return out;
    }
    for (QString target : targets) {
        target.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QStringList parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString pattern = parts.isEmpty() ? QStringLiteral("*.*") : parts.takeLast();
        QString dir = baseHost;
        QStringList rel;
        bool found = true;
        for (const QString& p : parts) {
            if (p == QLatin1String(".."))  { found = false; break; }
            const QString real = findCaseless(dir, p);
            if (real.isEmpty() || !QFileInfo(dir + QLatin1Char('/') + real).isDir()) { found = false; break; }
            dir += QLatin1Char('/') + real;
            rel.append(real);
        }
        // A target that names a directory stands for the files in it.
        if (found && !HasWildcard(pattern)) {
            const QString real = findCaseless(dir, pattern);
            if (!real.isEmpty() && QFileInfo(dir + QLatin1Char('/') + real).isDir()) {
                dir += QLatin1Char('/') + real;
                rel.append(real);
                pattern = QStringLiteral("*.*");
            }
        }
        Walk w{opt, pattern, exclude, out, seen, meter};
        if (found)
            walk(w, dir, rel);
        if (meter.cancelled()) {
            out.error = QStringLiteral("中止しました");
            return out;
        }
        if (w.files == 0) {
            out.error = QStringLiteral("対象 %1 に合うファイルがありません").arg(target);
            return out;
        }
    }
    out.ok = true;
    return out;
}

bool MatchesAny(const QStringList& patterns, const QStringList& components)
{
    if (patterns.isEmpty())
        return true;
    const QString full = components.join(QLatin1Char('/'));
    const QString last = components.isEmpty() ? QString() : components.last();
    for (QString p : patterns) {
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
        while (p.endsWith(QLatin1Char('/')))
            p.chop(1);
        if (p.contains(QLatin1Char('/'))) {
            if (DosWildcardMatch(p, full) || full.startsWith(p + QLatin1Char('/')))
                return true;
        } else if (DosWildcardMatch(p, last) || (!components.isEmpty() && components.first() == p && !HasWildcard(p))) {
            return true;
        }
    }
    return false;
}

long long SelectedBytes(const QString& archive, const QStringList& patterns)
{
    long long total = 0;
    ForEachMember(archive, nullptr, [&](ArchiveReader&, const Member& m) {
        if (MatchesAny(patterns, m.stored))
            total += m.originalSize();
        return true;
    });
    return total;
}

}  // namespace kelbrin::lzh
