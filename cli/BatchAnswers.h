// The answers a run without a user gives to the program's questions. Every
// question the program can ask is named here by its fixed wording, so that a
// scheduled job never destroys data on its own, never waits for a key that
// nobody will press and never answers its way into an endless loop.
#pragma once

#include <QString>
#include <QStringList>

namespace kelbrin::cli {

enum class QuestionClass {
    Unclassified,  // not in the table: answered Cancel, and reported
    Destroys,      // offers to format, overwrite, delete or clear: Cancel
    Stops,         // offers to stop the work: OK
    WantsDisk,     // asks for another disk: the change-disk command decides
    GoesOn,        // anything else: the answer that lets the job go on safely
};

struct BatchAnswer {
    QuestionClass kind = QuestionClass::Unclassified;
    bool ok = false;  // the answer, except for WantsDisk
    QString rule;     // the table entry that matched, for the log line
};

// Sorts one OK/Cancel question by its text (the title is not needed: the
// texts alone tell the questions apart).
BatchAnswer ClassifyQuestion(const QString& text);

// Information boxes that ask for another disk and then go on without testing
// it; a change-disk command given on the command line is run for them too.
bool InfoWantsDisk(const QString& text);

// The table's patterns ("…" for the inserted values), for the test that
// checks the program's question texts against them.
QStringList QuestionPatterns();

// Short Japanese name of a class, for the log line.
QString ClassName(QuestionClass kind);

}  // namespace kelbrin::cli
