// Small notation for writing the song as text: note names, chord symbols,
// melodies with lengths in rows, and drum steps.
#pragma once
#include <string_view>
#include <vector>

// XM note number of a name such as "a4", "c#5" or "bb3" (1 = C-0, 49 = C-4).
int noteNumber(std::string_view name);

// A triad: pitch class of the root (0 = C) and the two intervals above it.
struct Chord {
    int root = 0;
    int third = 4;
    int fifth = 7;
};

// "Am F C G": one chord per symbol; "m" makes it minor.
std::vector<Chord> parseProgression(std::string_view symbols);

// The chord's three pitch classes placed in the octave from `lowest` up,
// sorted, so that neighbouring chords keep their voices close.
std::vector<int> voicing(const Chord& chord, int lowest);

// The chord root placed in the octave from `lowest` up.
int rootNote(const Chord& chord, int lowest);

// "e5/6 d5/2 -/4": a note or a rest ("-") and its length in rows.
struct MelodyNote {
    int row = 0;
    int note = 0;  // 0 for a rest
    int length = 0;
};
std::vector<MelodyNote> parseMelody(std::string_view text);

// One step per character: 'X' accent, 'x' normal, 'o' soft, anything else
// silent. Returns the note volume 0..64 per step (0 = no hit).
std::vector<int> parseSteps(std::string_view steps);
