#include "support/Strings.h"

#include "support/Cp932.h"

#include <QRandomGenerator>
#include <chrono>
#include <cmath>

namespace kelbrin {

QString AddBackslash(const QString& text)
{
    if (text.endsWith(QLatin1Char('\\')))
        return text;
    return text + QLatin1Char('\\');
}

int AnsiByteLen(const QString& text)
{
    return int(Cp932::encode(text).size());
}

int LastPos(const QString& text, const QString& find)
{
    if (text.isEmpty() || find.isEmpty())
        return 0;
    // Searching again one character after each hit lets overlapping hits count.
    int last = 0;
    for (qsizetype p = text.indexOf(find); p >= 0; p = text.indexOf(find, p + 1))
        last = int(p) + 1;
    return last;
}

QString QuoteIfBlank(const QString& text)
{
    if (!text.contains(QLatin1Char(' ')))
        return text;
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString Unquote(const QString& text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

QString CutAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

double RoundHalfUp(double x, int d)
{
    const double s = std::pow(10.0, d);
    return std::floor(x * s + 0.5) / s;
}

double RoundUp(double x, int d)
{
    const double s = std::pow(10.0, d);
    double y = x * s;
    if (y - std::floor(y) > 0)
        y += 1;
    return std::floor(y) / s;
}

int RandomInt(int low, int high)
{
    // Reseeded from the clock on every call; the bounded draw keeps the result
    // uniform over the inclusive range.
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    QRandomGenerator gen(quint32(now) ^ quint32(quint64(now) >> 32));
    if (high < low)
        return low;
    return low + int(gen.bounded(quint32(qint64(high) - low + 1)));
}

}  // namespace kelbrin
