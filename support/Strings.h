// Small pure routines on texts and numbers used all over the program.
// Positions count characters from 1; 0 means "not found".
#pragma once

#include <QString>

namespace kelbrin {

QString AddBackslash(const QString& text);
int AnsiByteLen(const QString& text);
int LastPos(const QString& text, const QString& find);
QString QuoteIfBlank(const QString& text);
QString Unquote(const QString& text);
QString CutAtNul(const QString& text);
double RoundHalfUp(double x, int d);
double RoundUp(double x, int d);
int RandomInt(int low, int high);

}  // namespace kelbrin
