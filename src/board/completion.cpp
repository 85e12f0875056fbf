#include "board/completion.h"

#include <exception>

#include "base/export_context.h"

namespace corvane::board {

std::string CompletionText(int16_t generatedShapes, int16_t libraryParts) {
    // The line breaks are bare carriage returns, as in every message of the system.
    return "Auto-generated " + std::to_string(generatedShapes) + " of " + std::to_string(libraryParts) +
           " part types\r\rPlease view the report file for details";
}

void ShowCompletionMessage(base::ExportContext& ctx) {
    if (ctx.run.GeneratedShapeCount <= 1) return;
    try {
        base::ShowMessage(ctx, CompletionText(ctx.run.GeneratedShapeCount, ctx.run.LibraryPartCount),
                          "Completion Status Report", base::MsgIcon::Information);
    } catch (const std::exception&) {
        // The files are complete; a message that cannot be shown changes nothing in them.
    }
}

}  // namespace corvane::board
