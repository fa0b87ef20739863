// Compresses the new members of an archive on several threads while the
// writer appends them in order. Workers run a bounded distance ahead of the
// writer and keep their output in spools (memory within a budget, scratch
// files beyond it), so memory stays small however large the tree is. The
// writer compresses a member itself when no worker has taken it yet, so one
// thread is enough and nothing waits on an idle core.
#pragma once

#include "lzh/Collect.h"
#include "lzh/MemberData.h"
#include "lzh/Spool.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kelbrin::lzh {

struct CompressedFile {
    bool ok = false;
    WriteMethod used = WriteMethod::Lh0;
    Encoded result;
    QString error;         // Japanese, names the file
    std::unique_ptr<Spool> spool;
};

class Compressor {
public:
    Compressor(std::vector<const SourceEntry*> files, WriteMethod method, int threads, SpoolBudget& budget);
    ~Compressor();
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // The finished file k (in the order given); tick is called on this thread
    // every so often while it waits or compresses and cancels by returning false.
    CompressedFile* take(size_t k, const std::function<bool()>& tick);
    // The writer is done with file k; its spool is freed.
    void release(size_t k);
    void cancel();
    unsigned long long bytesRead() const { return consumed_.load(); }

private:
    enum class State { Pending, Running, Done };
    struct Job {
        const SourceEntry* src = nullptr;
        State state = State::Pending;
        CompressedFile out;
    };

    void workerLoop();
    void run(Job& job, const std::function<bool()>& tick);
    bool claimable(size_t j) const { return j < next_ + ahead_; }

    std::vector<Job> jobs_;
    WriteMethod method_;
    SpoolBudget& budget_;
    size_t ahead_;
    size_t next_ = 0;          // first file the writer has not released
    size_t nextFree_ = 0;      // first file no one has claimed
    std::atomic<bool> cancel_{false};
    std::atomic<unsigned long long> consumed_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
    bool stop_ = false;
};

// One thread per core this process may run on, at most max.
int UsableCores(int max = 8);

}  // namespace kelbrin::lzh
