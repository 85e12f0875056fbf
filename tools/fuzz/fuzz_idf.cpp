// libFuzzer target: arbitrary bytes as an IDF board file and library file (split at the first form
// feed), read, checked and drawn, with what must hold for any input checked as it goes:
//   - the check keeps its first violations and counts the rest exactly as the full list has them;
//   - a printed violation holds no control character and nothing but well-formed UTF-8;
//   - a file read from disk in pieces of any size gives what the text gives;
//   - the picture is well-formed XML (libxml2 judges) and no attribute holds "inf" or "nan".

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "idf/idf_checker.h"
#include "idf/idf_preview.h"
#include "idf/idf_reader.h"
#include "idf/idf_text.h"

namespace {

using namespace corvane;

#define FUZZ_CHECK(condition, what)                                                 \
    do {                                                                            \
        if (!(condition)) {                                                         \
            std::fprintf(stderr, "fuzz_idf: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                           \
        }                                                                           \
    } while (0)

bool SameViolation(const idf::Violation& a, const idf::Violation& b) {
    return a.file == b.file && a.line == b.line && a.reason == b.reason;
}

bool SameViolations(const std::vector<idf::Violation>& a, const std::vector<idf::Violation>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameViolation(a[i], b[i])) return false;
    return true;
}

const std::filesystem::path& ScratchFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("corvane-fuzz-idf-" + std::to_string(getpid()) + ".emn");
    return file;
}

void CheckAttributes(xmlNode* node) {
    for (; node; node = node->next) {
        for (xmlAttr* a = node->properties; a; a = a->next) {
            xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
            const std::string_view v = value ? reinterpret_cast<const char*>(value) : "";
            FUZZ_CHECK(v.find("inf") == std::string_view::npos && v.find("nan") == std::string_view::npos,
                       "an attribute of the picture is not finite");
            xmlFree(value);
        }
        CheckAttributes(node->children);
    }
}

void QuietXmlErrors(void*, const char*, ...) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, QuietXmlErrors);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\f');
    const std::string_view board = input.substr(0, split);
    const std::string_view library = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    const size_t choice = size == 0 ? 0 : data[size - 1];

    // The check: the capped listing is the full list's start, its count the full list's size.
    const std::vector<idf::Violation> all = idf::CheckIdfTexts(board, "b.emn", library, "l.emp");
    {
        idf::IdfInput b = idf::IdfInput::FromText(board, "b.emn");
        idf::IdfInput l = idf::IdfInput::FromText(library, "l.emp");
        const size_t cap = 1 + choice % 8;
        const idf::CheckResult capped = idf::CheckIdf(b, l, cap);
        FUZZ_CHECK(capped.total == all.size(), "the capped check counts otherwise");
        FUZZ_CHECK(capped.listed.size() == std::min(cap, all.size()), "the capped check lists otherwise");
        for (size_t i = 0; i < capped.listed.size(); ++i)
            FUZZ_CHECK(SameViolation(capped.listed[i], all[i]), "the capped check lists other violations");
    }
    for (const idf::Violation& v : all) {
        const std::string line = idf::FormatViolation(v);
        // Escaped text escapes to itself only when it holds no control and no stray byte.
        FUZZ_CHECK(idf::TerminalText(line) == line, "a printed violation holds a control or a stray byte");
    }

    // The board file read from disk in pieces gives what the text gives.
    {
        std::vector<idf::Violation> fromText, fromFile;
        idf::BoardModel textModel, fileModel;
        bool textFailed = false, fileFailed = false;
        try {
            textModel = idf::ReadBoardText(board, ScratchFile().string(), fromText);
        } catch (const idf::IdfReadError&) {
            textFailed = true;
        }
        std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc) << board;
        try {
            idf::IdfInput file = idf::IdfInput::FromFile(ScratchFile().string(), {idf::kMaxInputBytes, 1 + choice % 13});
            fileModel = idf::ReadBoard(file, [&](idf::Violation&& v) { fromFile.push_back(std::move(v)); });
        } catch (const idf::IdfReadError&) {
            fileFailed = true;
        }
        FUZZ_CHECK(textFailed == fileFailed, "text and file differ in failing");
        FUZZ_CHECK(SameViolations(fromText, fromFile), "text and file give other violations");
        FUZZ_CHECK(textModel.outlines.size() == fileModel.outlines.size() &&
                       textModel.placements.size() == fileModel.placements.size() &&
                       textModel.holes.size() == fileModel.holes.size(),
                   "text and file give other models");
    }

    // The picture.
    std::string svg;
    try {
        svg = idf::PreviewSvgFromTexts(board, library);
    } catch (const idf::IdfReadError&) {
        return 0;  // a model far larger than its text is refused
    }
    xmlDoc* doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "preview.svg", nullptr, XML_PARSE_NONET);
    FUZZ_CHECK(doc != nullptr, "the picture is not well-formed XML");
    CheckAttributes(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return 0;
}
