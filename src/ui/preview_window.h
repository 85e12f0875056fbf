#pragma once
// The Preview window: the board of an IDF board file and its library file in a viewer (BoardView),
// with zoom buttons and keys, a status line with the pointer's board coordinates and the part last
// clicked, and "Save SVG..." for the same picture as `corvane-idf preview`. It belongs to the main
// window (stacked above it, also when that stays on top of all others) or, opened from the command
// line, stands alone.

#include <QString>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace corvane::ui {

class BoardView;

class PreviewWindow final : public QWidget {
    Q_OBJECT
public:
    // `owner`: the window it belongs to, or null for a window of its own.
    explicit PreviewWindow(QWidget* owner = nullptr);

    // Reads the two files and shows them fitted. A file that cannot be read, one too large, or a
    // model that does not fit in memory is said in the window instead; returns whether the board
    // is shown.
    bool Load(const std::string& boardFile, const std::string& libraryFile);

    BoardView* View() const { return view_; }
    double Zoom() const;  // 1 is the whole drawing fitted to the view
    void FitToWindow();
    // The SVG picture of the files shown, as `corvane-idf preview` writes it; empty when none is.
    std::string Svg() const;
    // False when nothing is shown or the file cannot be written; reason then receives the system's.
    bool SaveTo(const QString& path, QString* reason = nullptr) const;
    QString PointerText() const;
    QString PartText() const;

private:
    void SaveAs();
    void ShowPointer(std::optional<QPointF> board);
    void ShowPart(std::optional<std::size_t> placement);
    void ShowZoom();

    std::string boardFile_;
    QString suggestedName_;
    BoardView* view_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* fit_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* pointer_ = nullptr;
    QLabel* part_ = nullptr;
};

// Opens a Preview window of the two files (deleted when closed): owned by `owner` and stacked
// above it when there is one, inside the screen's work area, at most 900 x 800, fitted.
PreviewWindow* OpenPreviewWindow(QWidget* owner, const std::string& boardFile, const std::string& libraryFile);

}  // namespace corvane::ui
