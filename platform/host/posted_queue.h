// The thread's queue of posted messages, in storage for POSTED_MESSAGE_LIMIT of them taken once:
// posting never allocates, and a full queue takes nothing more. The storage is left unwritten
// until a message is posted into it, so that none of its pages is touched before it is needed.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/host/host.h"

namespace host::detail {

class PostedQueue {
public:
    PostedQueue() : slots_(new OsMsg[POSTED_MESSAGE_LIMIT]) {}

    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }
    const OsMsg& Front() const { return slots_[head_]; }
    void PopFront() {
        head_ = Slot(1);
        --count_;
    }
    // Each false, with nothing queued, when the queue is full.
    bool PushBack(const OsMsg& msg) {
        if (count_ == POSTED_MESSAGE_LIMIT) {
            return false;
        }
        slots_[Slot(count_++)] = msg;
        return true;
    }
    bool PushFront(const OsMsg& msg) {
        if (count_ == POSTED_MESSAGE_LIMIT) {
            return false;
        }
        head_ = Slot(POSTED_MESSAGE_LIMIT - 1);
        ++count_;
        slots_[head_] = msg;
        return true;
    }
    // Drops every message `drop` is true of, keeping the order of the others.
    template <typename Predicate>
    void DropIf(Predicate drop) {
        std::size_t kept = 0;
        for (std::size_t index = 0; index < count_; ++index) {
            if (!drop(slots_[Slot(index)])) {
                slots_[Slot(kept++)] = slots_[Slot(index)];
            }
        }
        count_ = kept;
    }

private:
    // The slot `index` places after the front.
    std::size_t Slot(std::size_t index) const { return (head_ + index) % POSTED_MESSAGE_LIMIT; }

    std::unique_ptr<OsMsg[]> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace host::detail
