#pragma once

#include <array>
#include <atomic>

// Hands the newest of a stream of values from one writer thread to one reader thread without
// locks and without either side ever waiting: three slots, one being written, one being read,
// and one in the middle that the two swap with atomically. The reader always sees a complete
// value; values the reader did not take in time are simply overwritten.
template<typename T>
class SnapshotExchange
{
public:
    // Writer: the slot to fill next. It is not visible to the reader until Publish().
    T &Back() { return m_slots[m_back]; }

    // Writer: makes the filled slot the newest value.
    void Publish()
    {
        m_back = m_middle.exchange(m_back | FreshFlag, std::memory_order_acq_rel) & IndexMask;
    }

    // Reader: the newest published value (the initial value before the first). Stays
    // unchanged until the next call.
    const T &Newest()
    {
        if (m_middle.load(std::memory_order_relaxed) & FreshFlag)
            m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & IndexMask;
        return m_slots[m_front];
    }

private:
    static constexpr unsigned IndexMask = 3;
    static constexpr unsigned FreshFlag = 4;

    std::array<T, 3> m_slots {};
    unsigned m_back = 0;
    std::atomic<unsigned> m_middle { 1 };
    unsigned m_front = 2;
};
