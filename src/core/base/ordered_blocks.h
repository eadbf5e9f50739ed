#pragma once
// Blocks of work transformed on worker threads and handed back in the order
// they were read, so that a parallel run writes the same bytes, in the same
// order, as a single loop would.
//
// The calling thread reads (fill) and writes (drain); the workers only
// transform (work). A fixed ring of `inFlight` blocks is reused from start to
// end: memory is bounded by that many blocks whatever the length of the
// input, and a block keeps its buffers' capacity from one use to the next.
//
// Errors keep their place in the order. A block whose work throws is handed
// back as far as the blocks before it: the exception leaves RunInOrder when
// that block's turn to be drained comes. An exception from fill ends the
// input there: the blocks read before it (the one being filled included,
// with what it holds) are worked and drained first. An exception from drain
// leaves at once. Either way the workers are stopped and joined first.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace prevod {

// The number of threads the machine runs at once; at least 1.
inline int HardwareThreads()
{
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int>(count);
}

// The blocks RunInOrder needs to keep `workers` busy: two per worker, so that
// each finds its next block while the calling thread writes one and reads
// the next, and one more for the block being written.
inline std::size_t BlocksInFlight(int workers)
{
    return 2 * static_cast<std::size_t>(workers) + 1;
}

// fill(Block&) -> bool: empties and fills the block from the input; false
//                      when the input has ended (the block may hold a last
//                      piece, or nothing).
// work(int worker, Block&): transforms the block on worker thread `worker`
//                      (0 .. workers-1), or on the calling thread as worker
//                      `workers` while it waits; each may keep state of its
//                      own.
// drain(Block&):       writes the block; called in input order.
template <class Block, class Fill, class Work, class Drain>
void RunInOrder(int workers, std::size_t inFlight, Fill&& fill, Work&& work, Drain&& drain)
{
    workers = std::max(workers, 1);
    inFlight = std::max<std::size_t>(inFlight, 1);

    struct Slot {
        Block block;
        std::exception_ptr error;
        bool done = false;
    };
    std::vector<Slot> slots(inFlight);
    std::mutex mutex;
    std::condition_variable toWorkers;
    std::condition_variable toCaller;
    std::size_t filled = 0; // blocks handed to the workers so far
    std::size_t taken = 0; // blocks a worker has started
    bool stop = false;

    const auto workerLoop = [&](int worker) {
        std::unique_lock lock(mutex);
        for (;;) {
            toWorkers.wait(lock, [&] { return stop || taken < filled; });
            if (stop)
                return;
            Slot& slot = slots[taken++ % inFlight];
            lock.unlock();
            try {
                work(worker, slot.block);
            } catch (...) {
                slot.error = std::current_exception();
            }
            lock.lock();
            slot.done = true;
            toCaller.notify_one();
        }
    };

    // Stops and joins the workers however this function is left.
    struct Crew {
        std::mutex& mutex;
        std::condition_variable& toWorkers;
        bool& stop;
        std::vector<std::thread> threads;
        ~Crew()
        {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            toWorkers.notify_all();
            for (std::thread& thread : threads)
                thread.join();
        }
    } crew { mutex, toWorkers, stop, {} };
    crew.threads.reserve(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i)
        crew.threads.emplace_back(workerLoop, i);

    std::size_t drained = 0;
    bool more = true;
    std::exception_ptr fillError;
    for (;;) {
        while (more && filled - drained < inFlight) {
            Slot& slot = slots[filled % inFlight];
            slot.done = false;
            slot.error = nullptr;
            try {
                more = fill(slot.block);
            } catch (...) {
                fillError = std::current_exception();
                more = false;
            }
            {
                std::lock_guard lock(mutex);
                ++filled;
            }
            toWorkers.notify_one();
        }
        if (drained == filled)
            break;
        // Waiting for the oldest block, the calling thread works a block no
        // worker has started: on a busy machine a worker may wait long for a
        // core, and the caller's would stand idle meanwhile.
        Slot& slot = slots[drained % inFlight];
        {
            std::unique_lock lock(mutex);
            while (!slot.done) {
                if (taken < filled) {
                    Slot& own = slots[taken++ % inFlight];
                    lock.unlock();
                    try {
                        work(workers, own.block);
                    } catch (...) {
                        own.error = std::current_exception();
                    }
                    lock.lock();
                    own.done = true;
                } else {
                    toCaller.wait(lock);
                }
            }
        }
        if (slot.error)
            std::rethrow_exception(slot.error);
        drain(slot.block);
        ++drained;
    }
    if (fillError)
        std::rethrow_exception(fillError);
}

// RunInOrder's contract on the calling thread alone, one block at a time:
// for a run told to use one thread, with the same blocks and the same order
// of errors as the workers would give.
template <class Block, class Fill, class Work, class Drain>
void RunInSequence(Fill&& fill, Work&& work, Drain&& drain)
{
    Block block;
    bool more = true;
    std::exception_ptr fillError;
    while (more) {
        try {
            more = fill(block);
        } catch (...) {
            fillError = std::current_exception();
            more = false;
        }
        work(0, block);
        drain(block);
    }
    if (fillError)
        std::rethrow_exception(fillError);
}

} // namespace prevod
