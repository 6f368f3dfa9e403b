// Clearing the upper halves of the processor's vector registers before long stretches of
// arithmetic.
#pragma once

namespace VectorState {
// Code that leaves the upper halves of the 256-bit vector registers in use (Qt's string hashing
// does on processors with vector AES) makes every later switch between the two instruction
// encodings slow: each call into the maths library then costs many times its own time. Clearing
// the halves costs one instruction; the registers hold nothing across a call, so it is always
// safe. Does nothing on processors without these registers.
void clearUpperHalves();
} // namespace VectorState
