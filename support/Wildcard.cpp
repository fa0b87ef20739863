#include "support/Wildcard.h"

namespace kelbrin {

namespace {
// Iterative glob with one back-tracking point for the last '*': linear in
// practice, never exponential.
bool globMatch(const QString& p, const QString& s)
{
    qsizetype pi = 0, si = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p.at(pi) == QLatin1Char('*')) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() &&
                   (p.at(pi) == QLatin1Char('?') || p.at(pi).toCaseFolded() == s.at(si).toCaseFolded())) {
            ++pi;
            ++si;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p.at(pi) == QLatin1Char('*'))
        ++pi;
    return pi == p.size();
}
}  // namespace

bool HasWildcard(const QString& pattern)
{
    return pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'));
}

bool DosWildcardMatch(const QString& pattern, const QString& name)
{
    if (globMatch(pattern, name))
        return true;
    // "NAME.*" stands for NAME with any extension or none.
    if (pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')))
        return globMatch(pattern.chopped(2), name);
    return false;
}

}  // namespace kelbrin
