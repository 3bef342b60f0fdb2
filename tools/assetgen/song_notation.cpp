/*
 * Turns the song's text notation into numbers. words splits the text on spaces, and pitchClass
 * reads a letter with its sharp or flat. The public parsers build note numbers, chords, melodies
 * and drum volumes from those two helpers. Note numbers count semitones from 1 for C-0, and
 * placeAbove puts chord tones into a register.
 */
#include "assetgen/song_notation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>

namespace {

// Pitch class of a letter with an optional '#' or 'b' after it; advances pos.
int pitchClass(std::string_view text, size_t& pos) {
    // Pitch classes of a to g with C as 0, indexed by letter - 'a'.
    static const int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // a..g
    // at() throws std::out_of_range when pos is past the end, as for an empty name.
    char letter = char(std::tolower(text.at(pos)));
    if (letter < 'a' || letter > 'g') throw std::invalid_argument("bad note " + std::string(text));
    int pc = kLetters[letter - 'a'];
    ++pos;
    if (pos < text.size() && text[pos] == '#') pc += 1, ++pos;
    else if (pos < text.size() && text[pos] == 'b') pc -= 1, ++pos;
    // Adding 12 keeps a flat C (pc -1) in range as 11.
    return (pc + 12) % 12;
}

// Splits on spaces only and drops empty words, so runs of spaces are fine but a tab stays inside a
// word.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) end = text.size();
        if (end > pos) out.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

// The note of pitch class pc at or above the note `lowest` (note 1 is a C).
int placeAbove(int pc, int lowest) { return lowest + ((pc + 1 - lowest) % 12 + 12) % 12; }

}  // namespace

int noteNumber(std::string_view name) {
    size_t pos = 0;
    int pc = pitchClass(name, pos);
    int octave = 0;
    // With no digits after the name, from_chars leaves octave 0: "a4" gives 1 + 48 + 9 = 58, while
    // "a" gives 10.
    std::from_chars(name.data() + pos, name.data() + name.size(), octave);
    return 1 + 12 * octave + pc;
}

std::vector<Chord> parseProgression(std::string_view symbols) {
    std::vector<Chord> chords;
    for (std::string_view word : words(symbols)) {
        size_t pos = 0;
        Chord chord;
        chord.root = pitchClass(word, pos);
        // Anything after the root other than a leading 'm' is ignored, so "G7" is a major G.
        if (pos < word.size() && word[pos] == 'm') chord.third = 3;
        chords.push_back(chord);
    }
    return chords;
}

std::vector<int> voicing(const Chord& chord, int lowest) {
    // Third and fifth may pass 11, and placeAbove wraps them. Am with lowest 37 gives 46, 37 and
    // 41, sorted to 37 41 46.
    std::vector<int> notes = {placeAbove(chord.root, lowest), placeAbove(chord.root + chord.third, lowest),
                              placeAbove(chord.root + chord.fifth, lowest)};
    std::sort(notes.begin(), notes.end());
    return notes;
}

int rootNote(const Chord& chord, int lowest) { return placeAbove(chord.root, lowest); }

std::vector<MelodyNote> parseMelody(std::string_view text) {
    std::vector<MelodyNote> notes;
    int row = 0;
    for (std::string_view word : words(text)) {
        size_t slash = word.find('/');
        if (slash == std::string_view::npos) throw std::invalid_argument("no length in " + std::string(word));
        MelodyNote n;
        n.row = row;
        n.note = word.substr(0, slash) == "-" ? 0 : noteNumber(word.substr(0, slash));
        // Without digits the length stays 0, so the next note shares this row.
        std::from_chars(word.data() + slash + 1, word.data() + word.size(), n.length);
        notes.push_back(n);
        row += n.length;
    }
    return notes;
}

std::vector<int> parseSteps(std::string_view steps) {
    std::vector<int> volumes;
    for (char c : steps) volumes.push_back(c == 'X' ? 64 : c == 'x' ? 46 : c == 'o' ? 28 : 0);
    return volumes;
}
