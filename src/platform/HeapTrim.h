#pragma once

namespace kerplin {

// Hands the heap's free pages back to the system. The C library keeps memory that was freed for
// later use; after a burst of short-lived objects (a panel's pages and their pictures) that is
// megabytes the process holds but no longer needs. Takes a few milliseconds.
class HeapTrim
{
public:
    static void release();
};

} // namespace kerplin
