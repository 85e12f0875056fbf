#pragma once
// What becomes a solid: the board's outline with the cut-outs and drilled holes a solid can hold,
// and the bodies of a library entry. Whatever cannot be part of a sound solid is left out with a
// reason, never bent into shape.

#include <string>
#include <vector>

#include "idf/idf_model.h"
#include "idf/step_geometry.h"

namespace corvane::idf::step {

// A solid's plan: the first loop its outside (counter-clockwise), the others holes through it
// (clockwise). Lengths in mm.
struct Profile {
    std::vector<Loop> loops;
};

// Something of a file left out of the model, or changed to fit it.
struct Note {
    int line = 0;  // in the file the record came from; 0 for the file as a whole
    std::string text;
};

struct BoardProfile {
    bool made = false;  // false: the outline cannot bound a solid (a note says why)
    Profile profile;
    int cutouts = 0, holes = 0;  // how many went into the profile
};

// The board's plan from its outline (loop one the outside, further loops cut-outs) and its drilled
// holes; `scale` is mm per file unit. Cut-outs, then holes, are taken in file order; one that
// meets the outline or one taken before it, lies outside the outline, inside or around one taken
// before, is left out with a note.
BoardProfile MakeBoardProfile(const Outline& outline, const std::vector<DrilledHole>& holes, double scale,
                              std::vector<Note>& notes);

// The bodies of a library entry: a loop inside another is a hole through it, a loop inside that
// hole a body again, separate loops separate bodies. False with `problem` set when a loop cannot
// bound a solid or two loops meet.
bool MakeEntryBodies(const LibraryEntry& entry, double scale, std::vector<Profile>& bodies, std::string& problem);

}  // namespace corvane::idf::step
