// One running program per program directory: an advisory lock on a file that
// the system releases by itself when the process ends, crashed or not.
#pragma once

#include <QString>

namespace kelbrin::platform {

class InstanceLock {
public:
    enum Result { Acquired, HeldElsewhere, Failed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // *error names the file and the reason when Failed.
    Result acquire(const QString& hostPath, QString* error = nullptr);
    void release();

private:
    int fd_ = -1;
};

}  // namespace kelbrin::platform
