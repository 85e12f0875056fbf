#pragma once
// Every user choice an export reads, named after the main window's controls. Check boxes are
// 16-bit values that count as set only at 1; option groups hold the index of their selected member.

#include <cstdint>
#include <string>

namespace corvane::base {

inline constexpr const char* kProgramVersion = "5.1.2";
inline constexpr const char* kAppTitle = "Corvane Cadstar-IDF Translator";

// The members of the IDFUnits group.
inline constexpr int kUnitsMm = 0;
inline constexpr int kUnitsThou = 1;
inline constexpr int kUnitsCm = 2;
inline constexpr int kUnitsInch = 3;

// The two members of the IDFFormat group.
inline constexpr int kFormatSolidWorks = 3;
inline constexpr int kFormatIdf = 4;

struct ExportOptions {
    // Choices the user sees.
    std::string IDFSyntax = "2.0";      // "3.0" selects the IDF 3.0 forms; any other text the 2.0 forms
    int IDFUnits = kUnitsMm;            // selected member: 0 mm, 1 thou, 2 cm, 3 inch
    std::string BoardThickness = "1.6"; // output units, written unchecked
    std::string IDFLayer;               // first layer whose outlines give part shapes
    std::string BotIDFLayer;            // second such layer
    int16_t chkAutoGen = 1;
    int16_t chkExportIDFReport = 1;
    int16_t chkOutputDrilledHoles = 1;
    int16_t blnSinglePinCompToHole = 1;
    int16_t chkExportPins = 0;
    int16_t chkExcludeNames = 1;
    std::string Exclusion1 = "TP";
    std::string Exclusion2 = "H";
    std::string Exclusion3;
    std::string Exclusion4;
    int16_t chkExcludeHoleParts = 0;
    int16_t chkDefaultHeight = 0;
    std::string DefaultHeight;          // output units, as typed
    std::string HeightAttribName = "height";

    // Fixed settings: held but never shown.
    int16_t chkAreas = 0;
    int16_t OutputProp = 1;
    int IDFFormat = kFormatSolidWorks;  // member 3 "SolidWorks" or member 4 "IDFFormat"
    int16_t chkFixAll = 0;
    int16_t chkReverseMirroredRotation = 0;
    int16_t chkSwapNames = 0;
    int16_t chkLocale = 0;
    int16_t chkExportVias = 0;
    int16_t chkReplaceNames = 0;
    int16_t chkWrapNames = 1;
    int16_t chkReplaceSpaces = 1;
    int16_t chkCutouts = 0;
    // IDF strict: every file in the form a conforming IDF reader accepts (section order, "." in
    // every number, yyyy/mm/dd dates, MM or THOU, IDF 3.0 statuses and heads, loops closed and in
    // the IDF direction, an entry for every placement). Off, the files are written as always.
    int16_t chkStrictIdf = 0;
    // "Omit property lines": no PROP line in the library file, strict or not (some IDF importers
    // stop at the first one).
    int16_t chkOmitProperties = 0;
    // "3D model (STEP)": the run also writes the board's 3D model, made from the board and library
    // files it has just written, as the board file's name with .step.
    int16_t chkStepModel = 0;

    // Values of the settings file.
    std::string IDFHeightAttribName;
    std::string IDFCompSeparator;

    bool IsIdf3() const;                         // IDFSyntax equals "3.0" without regard to case
    bool UnitsSelected(int member) const { return IDFUnits == member; }
    bool FormatSelected(int member) const { return IDFFormat == member; }
    // Member 3 ("SolidWorks") offers the .EMN and .EMP filters in the save dialogs.
    bool SolidWorksFormat() const { return FormatSelected(kFormatSolidWorks); }
    // Member 4 ("IDFFormat") writes the outline and area point numbers with "." whatever the
    // user's separator, and the header date as yyyy/mm/dd.
    bool ReplaceOutlineCommas() const { return FormatSelected(kFormatIdf) || Strict(); }
    bool Strict() const { return chkStrictIdf == 1; }
    bool StepModel() const { return chkStepModel == 1; }
    // chkLocale: the placement, hole and library numbers with "." whatever the user's separator.
    bool ReplaceNumberCommas() const { return chkLocale == 1 || Strict(); }
};

// Strict IDF knows two units only: the message that refuses any other, empty when the choice
// is fine (strict off, or mm or thou selected).
std::string StrictUnitProblem(const ExportOptions& options);
inline constexpr const char* kStrictUnitMessage =
    "IDF strict writes MM or THOU only: IDF has no inch unit. Choose mm or thou, or turn IDF strict off.";

}  // namespace corvane::base
