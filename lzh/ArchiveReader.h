// Walks the members of an archive file one after another. A damaged header
// ends the walk with an error that names the member's position and the fault;
// a 0 byte or the end of the file ends it cleanly.
#pragma once

#include "lzh/Io.h"
#include "lzh/Member.h"

#include <QString>

#include <vector>

namespace kelbrin::lzh {

class ArchiveReader {
public:
    enum Next { Ok, End, Error };

    bool open(const QString& hostPath);
    Next next(Member& m);
    InFile& file() { return file_; }
    QString errorString() const { return error_; }
    int index() const { return index_; }

private:
    bool findStart();
    Next fail(const QString& why);

    InFile file_;
    long long pos_ = 0;
    int index_ = 0;
    QString error_;
    std::vector<unsigned char> buf_;
};

// Reads every member header; false with *error on damage.
bool ReadAllMembers(const QString& hostPath, QList<Member>& members, QString* error);

}  // namespace kelbrin::lzh
