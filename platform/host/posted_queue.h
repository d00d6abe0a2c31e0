// The thread's queue of posted messages, in storage for POSTED_MESSAGE_LIMIT of them taken once:
// posting never allocates, and a full queue takes nothing more.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/host/host.h"

namespace host::detail {

class PostedQueue {
public:
    PostedQueue() : slots_(POSTED_MESSAGE_LIMIT) {}

    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }
    const OsMsg& Front() const { return slots_[head_]; }
    void PopFront() {
        head_ = Slot(1);
        --count_;
    }
    // Each false, with nothing queued, when the queue is full.
    bool PushBack(const OsMsg& msg) {
        if (count_ == slots_.size()) {
            return false;
        }
        slots_[Slot(count_++)] = msg;
        return true;
    }
    bool PushFront(const OsMsg& msg) {
        if (count_ == slots_.size()) {
            return false;
        }
        head_ = Slot(slots_.size() - 1);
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
    std::size_t Slot(std::size_t index) const { return (head_ + index) % slots_.size(); }

    std::vector<OsMsg> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace host::detail
