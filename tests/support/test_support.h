#pragma once
// Shared test fixtures: a recording fake of the user-interaction seam that keeps every message box,
// question, dialog, pointer and progress value, and a bundle that owns every record an export
// needs, with in-memory output channels and fixed regional settings.

#include <deque>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/export_context.h"
#include "base/output_units.h"
#include "design/memory_design.h"
#include "library/shape_height.h"

namespace corvane::test {

struct RecordedMessage {
    std::string text, title;
    base::MsgIcon icon;
    base::MsgButtons buttons;

    bool operator==(const RecordedMessage&) const = default;
};

// A message box as a test expects it; most of the system's boxes carry the information icon and OK.
inline RecordedMessage Msg(std::string text, std::string title, base::MsgIcon icon = base::MsgIcon::Information,
                           base::MsgButtons buttons = base::MsgButtons::Ok) {
    return {std::move(text), std::move(title), icon, buttons};
}

// Shown by GoogleTest when a comparison fails.
inline std::ostream& operator<<(std::ostream& out, const RecordedMessage& m) {
    return out << "{\"" << m.text << "\", \"" << m.title << "\", icon " << static_cast<int>(m.icon) << ", buttons "
               << static_cast<int>(m.buttons) << "}";
}

class RecordingInteraction final : public base::UserInteraction {
public:
    base::MsgResult MessageBox(const std::string& text, const std::string& title, base::MsgIcon icon,
                               base::MsgButtons buttons) override {
        messages.push_back({text, title, icon, buttons});
        if (buttons == base::MsgButtons::YesNo) {
            if (answers.empty()) return base::MsgResult::Yes;
            base::MsgResult r = answers.front();
            answers.pop_front();
            return r;
        }
        return base::MsgResult::Ok;
    }
    std::string SaveFileDialog(const base::FileDialogRequest& request) override {
        dialogs.push_back(request);
        if (dialogAnswers.empty()) return std::string();
        std::string r = dialogAnswers.front();
        dialogAnswers.pop_front();
        return r;
    }
    void SetPointer(int code) override { pointers.push_back(code); }
    void SetProgress(double value) override { progress.push_back(value); }
    // Each step as "section" or "section done/total items"; "end" for the run's end.
    void ShowProgressStep(const base::ProgressStep& step) override {
        std::string text = step.section.empty() ? std::string("end") : std::string(step.section);
        if (step.total > 0)
            text += " " + std::to_string(step.done) + "/" + std::to_string(step.total) + " " + std::string(step.items);
        steps.push_back(std::move(text));
    }

    std::vector<RecordedMessage> messages;
    std::vector<std::string> steps;
    std::vector<base::FileDialogRequest> dialogs;
    std::vector<int> pointers;
    std::vector<double> progress;
    std::deque<base::MsgResult> answers;      // answers to yes/no questions, Yes when empty
    std::deque<std::string> dialogAnswers;   // names returned by save dialogs, cancel when empty
};

// What a FailingSink was given.
struct SinkLog {
    std::string bytes;  // everything written that did not fail
    int writes = 0;     // write calls, the failed one included
    bool closed = false;
};

// A channel sink that fails its failOn-th write (1-based) with the error number error and takes
// every other write, like a disk that is full for a moment.
class FailingSink final : public base::ByteSink {
public:
    FailingSink(SinkLog& log, int failOn, int error) : log_(log), failOn_(failOn), error_(error) {}
    bool Write(std::string_view bytes, int& error) override {
        if (++log_.writes == failOn_) {
            error = error_;
            return false;
        }
        log_.bytes.append(bytes);
        return true;
    }
    bool Close(int&) override {
        log_.closed = true;
        return true;
    }

private:
    SinkLog& log_;
    int failOn_;
    int error_;
};

// Everything one export needs. The channels start open in memory unless openChannels is false.
struct TestExport {
    explicit TestExport(char separator = '.', bool openChannels = true)
        : regional(separator, base::DateTime{2026, 12, 13, 9, 5, 7}) {
        app.design = std::make_unique<design::memory::MemDesign>();
        app.design->name = "C:\\pcb\\demo.pcb";
        host.HostConnected = true;
        host.HostApplication = &app;
        host.HostVersion = app.version;
        host.CurrentDesign = app.design.get();
        host.DesignDirectory = "C:\\pcb\\";
        host.DesignFileName = "demo.pcb";
        if (openChannels) {
            out.board.OpenInMemory();
            out.library.OpenInMemory();
            out.report.OpenInMemory();
        }
    }

    design::memory::MemDesign& design() { return *app.design; }
    std::string board() const { return out.board.Contents(); }
    std::string library() const { return out.library.Contents(); }
    std::string report() const { return out.report.Contents(); }

    design::memory::MemApplication app;
    base::ExportOptions options;
    base::ExportRun run;
    base::HostConnection host;
    base::OutputFileNames files;
    base::OutputChannels out;
    RecordingInteraction ui;
    base::FixedRegional regional;
    base::ExportContext ctx{options, run, host, files, out, ui, regional, {}};
};

// A line laid out in columns, as the files' column stops lay it out when no field runs past the
// next stop: each text starts at its column (1-based), padded with spaces; CR LF at the end.
inline std::string Cols(const std::vector<std::pair<int, std::string>>& fields) {
    std::string line;
    for (const auto& [column, text] : fields) {
        if (line.size() < static_cast<size_t>(column - 1)) line.append(static_cast<size_t>(column - 1) - line.size(), ' ');
        line += text;
    }
    return line + "\r\n";
}

// The output unit a library entry names with keyword ("MM", "THOU", "CM", "INCH").
inline const base::OutputUnit& UnitNamed(std::string_view keyword) {
    for (const base::OutputUnit& unit : base::kOutputUnits)
        if (keyword == unit.libraryKeyword) return unit;
    throw std::invalid_argument("no such unit");
}

// A design layer: name, host layer type, physical layer and thickness (design units or text).
inline design::memory::MemLayer Layer(const char* name, int32_t type, int32_t physical,
                                      design::Variant thickness = std::string()) {
    design::memory::MemLayer layer;
    layer.name = name;
    layer.type = type;
    layer.physicalLayer = physical;
    layer.thickness = std::move(thickness);
    return layer;
}

// A point of an outline: x, y in design units and its point type code.
// The component's attributes as the placement walk hands them to its library entry.
inline library::AttributeList AttributesOf(design::memory::MemComponent& c) {
    library::AttributeList list;
    for (auto& a : c.attributes) list.push_back({a.name, &a});
    return list;
}

inline design::memory::MemPoint Pt(double x, double y, int16_t type = 0) { return {x, y, type}; }

}  // namespace corvane::test
