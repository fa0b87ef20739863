// Placing and preparing the program's windows.
#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace kelbrin {

// Twips per pixel of the primary screen (15 at 96 dots per inch).
int TwipsPerPixel();
// Top-left corner, in twips, that centres a window horizontally and within the
// upper nine tenths of the screen vertically.
QPoint CenteredPosition(long screenHeight, long screenWidth, long formHeight, long formWidth);
void CenterForm(QWidget* window);
// Selects the whole text of the focused text box of the active window.
void SelectAllText();
// A top-level window of that object name, shown or hidden, ignoring case.
bool IsFormLoaded(const QString& name);
// Horizontal scroll extent of the window's list "lstFiles", from twips.
void SetListHScroll(long width, QWidget* window);

}  // namespace kelbrin
