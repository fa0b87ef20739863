// Hands progress to the caller's callback at a pace that keeps a window alive
// without costing time: at most every 50 ms, and at least when asked to force.
#pragma once

#include "lzh/Options.h"

#include <QElapsedTimer>

namespace kelbrin::lzh {

class ProgressMeter {
public:
    ProgressMeter(const Progress& callback, long long total) : cb_(callback), total_(total) { timer_.start(); }

    // False once the callback asked to stop.
    bool report(const QString& member, long long done, bool force = false)
    {
        if (cancelled_)
            return false;
        if (!cb_)
            return true;
        // The first report goes out at once, later ones at most every 50 ms.
        if (!force && started_ && timer_.elapsed() < 50)
            return true;
        started_ = true;
        timer_.restart();
        cancelled_ = !cb_(member, done, total_);
        return !cancelled_;
    }
    bool cancelled() const { return cancelled_; }

private:
    const Progress& cb_;
    long long total_;
    QElapsedTimer timer_;
    bool cancelled_ = false;
    bool started_ = false;
};

}  // namespace kelbrin::lzh
