#pragma once

// Marks a function that every frame runs. The compiler keeps them together in the binary, so that
// after a present has pushed them out of the caches they come back from a few pages, not dozens.
#define ENGINE_FRAME_PATH [[gnu::hot]]

// Marks the part of the frame path that nearly every frame of an animation runs: the juggler's step
// of clips and tweens, the setters they call, and the replay of a kept frame with some leaves
// rewritten. It gets a section of its own, next to the rest of the frame path, so that such a frame
// fetches its code from two or three pages: each page first touched after a present costs a page walk.
//
// The linker sorts ".text.sorted.*" sections by name, so two marks in sections named just before and
// after it bound that code (FramePath.cpp): the first pass after a present asks for all of its lines
// at once, and their misses overlap instead of stalling the frame one line after another.
#if defined(__GNUC__) && defined(__ELF__)
#define ENGINE_FRAME_STEP [[gnu::hot, gnu::section(".text.sorted.engine_frame_step_1")]]
#define ENGINE_FRAME_STEP_MARKS 1
#else
#define ENGINE_FRAME_STEP ENGINE_FRAME_PATH
#endif
