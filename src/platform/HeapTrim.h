#pragma once

namespace kerplin {

// Hands the heap's free pages back to the system. Takes a few milliseconds.
//
// Needed because glibc's mmap threshold adapts: once a block served by mmap (at first anything
// from 128 KB) is freed, blocks up to that size come from the heap instead (up to 32 MB). A
// page's pictures then live in the heap, and anything long-lived allocated after them keeps the
// heap from shrinking when they are freed. Measured in a small program: 40 pictures of 760 KB
// after one larger block was freed, and one allocation after them, kept 30 MB private dirty
// after their free, 0.1 MB after this call (without the earlier free they were mapped, and gone
// at once).
class HeapTrim
{
public:
    static void release();
};

} // namespace kerplin
