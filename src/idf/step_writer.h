#pragma once
// The 3D model of a board as a STEP file, made from its IDF board and library files as the reader
// gives them (IDF 2.0 or 3.0, from any exporter): the board as one solid with its cut-outs and
// drilled holes through it, and one solid per body of every placed part, each library entry's
// shape written once and placed per designator. Lengths in millimetres whatever the files' unit.
// What a solid cannot hold is left out with a note, never written broken.

#include <string>
#include <string_view>
#include <vector>

#include "idf/idf_model.h"

namespace corvane::idf {

struct StepNote {
    std::string file;  // the name the file was given
    int line = 0;      // 1-based; 0 for the file as a whole
    std::string text;  // what was left out or changed, and why
};

struct StepModel {
    std::string text;              // the STEP file
    std::vector<StepNote> notes;   // in the order the files hold the things they name
    bool board = false;            // the board's solid is in the file
    size_t solids = 0;             // placed solids: the board and every body of every part written
    size_t parts = 0;              // placements written
    size_t placements = 0;         // placements the board file holds
};

struct StepOptions {
    std::string fileName;  // the STEP file's name, for its header
    std::string system;    // the program that writes it, for its header
};

// A part whose library height is 0 gets this height (mm), so it still is a solid.
inline constexpr double kZeroHeight = 0.01;

StepModel MakeStepModel(const BoardModel& board, const std::string& boardName, const LibraryModel& library,
                        const std::string& libraryName, const StepOptions& options);

// Makes the model of the two files' texts; the names stand for the files in the notes.
StepModel StepModelFromTexts(std::string_view boardText, const std::string& boardName, std::string_view libraryText,
                             const std::string& libraryName, const StepOptions& options);

// Reads both files and makes the model. Throws IdfReadError when a file cannot be read.
StepModel StepModelFromFiles(const std::string& boardPath, const std::string& libraryPath, const StepOptions& options);

// "FILE:LINE: text", or "FILE: text" for the file as a whole.
std::string FormatStepNote(const StepNote& note);

// "3D model: 14 solids written (the board and 13 of 14 parts); 2 left out or changed".
std::string StepSummary(const StepModel& model);

}  // namespace corvane::idf
