#include "lists/BackupList.h"

#include "support/Strings.h"

namespace kelbrin {

QString FieldText(const QString& field)
{
    // Only blanks are trimmed: a tab or other white space is part of the text.
    const QString cut = CutAtNul(field);
    qsizetype begin = 0;
    qsizetype end = cut.size();
    while (begin < end && cut.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && cut.at(end - 1) == QLatin1Char(' '))
        --end;
    return cut.mid(begin, end - begin);
}

}  // namespace kelbrin
