#include "lzh/Compressor.h"

#include "lzh/Io.h"

#include <chrono>
#include <sched.h>

namespace kelbrin::lzh {

int UsableCores(int max)
{
    cpu_set_t set;
    int n = 1;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        n = CPU_COUNT(&set);
    else
        n = int(std::thread::hardware_concurrency());
    return qBound(1, n, max);
}

Compressor::Compressor(std::vector<const SourceEntry*> files, WriteMethod method, int threads, SpoolBudget& budget)
    : method_(method), budget_(budget), ahead_(size_t(qMax(16, threads * 8)))
{
    jobs_.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        jobs_[i].src = files[i];
        jobs_[i].out.spool = std::make_unique<Spool>(budget_);
    }
    // The writer's own thread is one of the threads.
    for (int i = 1; i < threads && size_t(i) < files.size(); ++i)
        workers_.emplace_back([this] { workerLoop(); });
}

Compressor::~Compressor()
{
    cancel();
    for (std::thread& t : workers_)
        t.join();
}

void Compressor::cancel()
{
    cancel_ = true;
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    changed_.notify_all();
}

void Compressor::workerLoop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || (nextFree_ < jobs_.size() && claimable(nextFree_)); });
        if (stop_)
            return;
        Job& job = jobs_[nextFree_++];
        job.state = State::Running;
        bytesAhead_ += job.src->size;
        lock.unlock();
        run(job, [this] { return !cancel_.load(); });
        finishSpool(job);
        lock.lock();
        job.state = State::Done;
        changed_.notify_all();
        if (nextFree_ >= jobs_.size())
            return;
    }
}

bool Compressor::runNextInline(std::unique_lock<std::mutex>& lock, const std::function<bool()>& tick)
{
    if (nextFree_ >= jobs_.size() || !claimable(nextFree_))
        return false;
    Job& job = jobs_[nextFree_++];
    job.state = State::Running;
    bytesAhead_ += job.src->size;
    lock.unlock();
    run(job, tick);
    finishSpool(job);
    lock.lock();
    job.state = State::Done;
    changed_.notify_all();
    return true;
}

CompressedFile* Compressor::take(size_t k, const std::function<bool()>& tick)
{
    std::unique_lock<std::mutex> lock(mutex_);
    Job& job = jobs_[k];
    // While file k is not done the writer compresses the next free file
    // itself rather than sit idle; it waits only when nothing is left to take.
    while (job.state != State::Done) {
        if (cancel_)
            return nullptr;
        if (runNextInline(lock, tick))
            continue;
        changed_.wait_for(lock, std::chrono::milliseconds(100));
        if (job.state == State::Done)
            break;
        lock.unlock();
        const bool go = tick();
        lock.lock();
        if (!go) {
            cancel_ = true;
            return nullptr;
        }
    }
    return cancel_ && !job.out.ok ? nullptr : &job.out;
}

void Compressor::release(size_t k)
{
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_[k].out.spool->reset();
    bytesAhead_ -= jobs_[k].src->size;
    next_ = k + 1;
    changed_.notify_all();
}

void Compressor::finishSpool(Job& job)
{
    if (!job.out.spool->finish() && job.out.ok) {
        job.out.ok = false;
        job.out.error = job.out.spool->errorString();
    }
}

void Compressor::run(Job& job, const std::function<bool()>& tick)
{
    CompressedFile& out = job.out;
    const SourceEntry& src = *job.src;
    InFile in;
    if (!in.open(src.hostPath)) {
        out.error = in.errorString();
        return;
    }
    unsigned long long reported = 0;
    auto progress = [&](unsigned long long bytes) {
        consumed_ += bytes - reported;
        reported = bytes;
        return tick() && !cancel_.load();
    };
    // Read no more than the size seen when the files were collected, so that
    // the header written beforehand stays true for a file that grows meanwhile.
    const long long size = src.size;
    out.used = size == 0 ? WriteMethod::Lh0 : method_;
    {
        RangeSource source(in, 0, size);
        // Only a member that gets smaller is kept compressed.
        out.result = EncodeData(out.used, source, *out.spool, size - 1, progress);
        if (source.failed()) {
            out.error = in.errorString();
            return;
        }
    }
    if (out.result.exceeded && !out.result.cancelled) {
        // Does not shrink: stored as it is.
        out.spool->reset();
        consumed_ -= reported;
        reported = 0;
        out.used = WriteMethod::Lh0;
        RangeSource source(in, 0, size);
        out.result = EncodeData(WriteMethod::Lh0, source, *out.spool, -1, progress);
        if (source.failed()) {
            out.error = in.errorString();
            return;
        }
    }
    consumed_ += (unsigned long long)size - reported;
    if (out.result.cancelled || cancel_) {
        out.error = QStringLiteral("中止しました");
        return;
    }
    if (!out.result.ok) {
        const QString spoolError = out.spool->errorString();
        out.error = QStringLiteral("ファイル %1 を圧縮できません: %2")
                        .arg(src.hostPath, spoolError.isEmpty() ? out.result.error : spoolError);
        return;
    }
    if ((long long)out.result.originalSize != size) {
        out.error = QStringLiteral("ファイル %1 が読み込み中に短くなりました").arg(src.hostPath);
        return;
    }
    out.ok = true;
}

}  // namespace kelbrin::lzh
