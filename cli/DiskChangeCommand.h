// The user's own command for changing disks in a job that runs without a
// user (an autoloader, a script that moves a full disk's files away). The
// request travels in environment variables, never inside the command text, so
// that no path or prompt can change what the command does:
//   KELBRIN_DRIVE       drive letter, such as A
//   KELBRIN_DRIVE_DIR   that drive's directory as drives.conf names it
//   KELBRIN_DISK        number of the disk wanted, when the program names it
//   KELBRIN_PIECE       number of the piece about to go on it, when named
//   KELBRIN_PROMPT      the question's text, KELBRIN_TITLE its title
#pragma once

#include "cli/DiskRequest.h"

#include <QProcessEnvironment>
#include <QString>

namespace kelbrin::cli {

class DiskChangeCommand {
public:
    explicit DiskChangeCommand(QString command) : command_(std::move(command)) {}

    bool isSet() const { return !command_.isEmpty(); }
    // Runs the command through /bin/sh with the request in its environment and
    // waits for it; true when it ran and exited with status 0. *why says what
    // went wrong otherwise.
    bool run(const DiskRequest& request, QString* why) const;

    static QProcessEnvironment environmentFor(const DiskRequest& request);

private:
    QString command_;
};

}  // namespace kelbrin::cli
