#pragma once
// The program's own heap policy for the software GL it draws with. The plug-in's libraries change no setting of
// the process (in a browser the heap is the browser's); the program `tazel` is the host here, and its main sets
// this policy before anything is loaded.
//
// A software GL clears all of a texture's memory in the call that makes it, a call nothing can stop; the kit
// writes that room first, a megabyte at a time with the stop note looked at between, and gives it back for GL's
// call to find. That works when the heap serves large blocks from itself and keeps what is given back, so the
// policy is: large blocks from the heap itself (none mapped apart), and the heap's free top kept. It also spares
// the GL's bins of each frame, freed at its end and taken again for the next, fresh pages every frame. What a
// world no longer needs is given back when it is replaced or has been shown (GiveBackHeap).

#include <string>
#include <vector>

namespace browserhost {

// Which of the heap's settings the person chose through the environment (glibc's MALLOC_*_ variables or
// GLIBC_TUNABLES naming them): each left as chosen.
struct HeapChoices {
    bool largeBlocks = false; // where large blocks come from: mmap_max, mmap_threshold
    bool trim = false;        // when the free top is given back: trim_threshold, top_pad
};

// The choices made by `environment` ("NAME=value" entries).
HeapChoices HeapChoicesOf(const std::vector<std::string>& environment);

// Sets the policy where the process's environment leaves it to the program.
void SetHeapPolicy();

// Gives the system back the heap's free pages (nothing changes in the heap's settings).
void GiveBackHeap();

} // namespace browserhost
