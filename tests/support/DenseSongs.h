// Play buffers built directly for the sound tests: dense songs of many
// blocks and songs made of long runs of events that carry no MIDI message.
#pragma once

#include <cstdint>

class TMidiFileBuf;

// At least `blocks` full blocks: chords and runs on four channels and drums
// on channel 10, program changes on every melodic channel, tempo changes,
// fermatas (pauses) and a repeated section, as a performance of a real song
// would hold them. The same seed gives the same song.
void MakeDenseSong(TMidiFileBuf& song, int blocks, uint32_t seed = 1);

// `staves` staves of `bars` bars of rests under alternating time signatures
// (one signature event per staff and bar), at `quarterUs` microseconds per
// quarter, with one short note at the start and one at the end.
void MakeRestsAndSignatures(TMidiFileBuf& song, int staves, int bars, uint32_t quarterUs);
