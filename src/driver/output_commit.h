#pragma once
// How a run settles its output files once it knows how it ended. Until then each file lies
// complete beside its target and the targets are as the run found them.

#include "base/export_context_fwd.h"

namespace corvane::driver {

// A run that reached its end: its outputs take their targets' places one by one in the order of
// their roles (library, report, board last), each removing an older NAME.partial of its target.
// When one cannot be put in place the rest are not tried: the message names the files already
// replaced and those not, whose new content stays beside them as NAME.partial, and the result is
// false.
bool PutOutputsInPlace(base::ExportContext& ctx);

// A run that stopped after its files were opened and headed: every target stays as it was, and
// what was written is kept beside it as NAME.partial, whether or not a file existed before. One
// message names the kept files.
void KeepWhatWasWritten(base::ExportContext& ctx);

// A run that ended while its files were being chosen (a cancelled dialog, a refused or unusable
// name): nothing of the design was written, and nothing it wrote stays.
void DropOutputs(base::ExportContext& ctx);

}  // namespace corvane::driver
