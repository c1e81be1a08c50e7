#pragma once

// Marks a function that every frame runs. The compiler keeps them together in the binary, so that
// after a present has pushed them out of the caches they come back from a few pages, not dozens.
#define ENGINE_FRAME_PATH [[gnu::hot]]
