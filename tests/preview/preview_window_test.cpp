// The Preview window on the offscreen platform, driven by the wheel, the mouse and the keys as a
// user would, on the hand-written board of the golden pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "file_size_limit.h"
#include "idf/idf_reader.h"
#include "preview_cases.h"
#include "ui/board_view.h"
#include "ui/preview_window.h"
#include "ui/stacking.h"

namespace {

using corvane::ui::BoardView;
using corvane::ui::PreviewWindow;

class PreviewWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "preview_window_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }

    // The hand-written board in a shown window of a fixed size.
    PreviewWindow& Open() {
        const auto c = corvane::test::PreviewCases().back();
        window_.reset(corvane::ui::OpenPreviewWindow(nullptr, c.board, c.library));
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->resize(700, 520);
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return *window_;
    }
    BoardView& View() { return *window_->View(); }
    QPoint Pixel(double x, double y) { return View().ToPixel(QPointF(x, y)).toPoint(); }

    static QApplication* app_;
    std::unique_ptr<PreviewWindow> window_;
};

QApplication* PreviewWindowTest::app_ = nullptr;

// It opens fitted, shows the same picture as the command line and saves it unchanged.
TEST_F(PreviewWindowTest, OpensFittedAndSavesThePicture) {
    PreviewWindow& w = Open();
    const auto c = corvane::test::PreviewCases().back();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Preview - handmade"));
    EXPECT_TRUE(View().Fitted());
    EXPECT_DOUBLE_EQ(w.Zoom(), 1);
    // The board (0..60 x 0..45) lies inside the view and fills it one way but for the margins.
    const QRectF board(View().ToPixel(QPointF(0, 45)), View().ToPixel(QPointF(60, 0)));
    EXPECT_TRUE(QRectF(View().rect()).contains(board)) << board.x() << " " << board.y();
    EXPECT_NEAR(std::max(board.width() / View().width(), board.height() / View().height()), 1 / 1.1, 0.01);

    const std::string golden = corvane::idf::ReadWholeFile(corvane::test::PreviewGoldenPath(c));
    EXPECT_EQ(w.Svg(), golden);
    const QString saved = QString::fromStdString(testing::TempDir() + "/preview-window.svg");
    ASSERT_TRUE(w.SaveTo(saved));
    EXPECT_EQ(corvane::idf::ReadWholeFile(saved.toStdString()), golden);
    QString reason;
    EXPECT_FALSE(w.SaveTo(QStringLiteral("/nonexistent-dir/x.svg"), &reason));
    EXPECT_EQ(reason, QStringLiteral("No such file or directory"));
#ifndef _WIN32
    // A disk that fills while the picture is saved leaves the picture saved before, whole.
    bool savedAgain = true;
    corvane::test::WithFileSizeLimit(1024, [&] { savedAgain = w.SaveTo(saved, &reason); });
    EXPECT_FALSE(savedAgain);
    EXPECT_EQ(reason, QStringLiteral("File too large"));
    EXPECT_EQ(corvane::idf::ReadWholeFile(saved.toStdString()), golden);
#endif

    // A file that cannot be read is said in the window, which stays.
    EXPECT_FALSE(w.Load(c.board + ".none", c.library));
    EXPECT_EQ(View().Message(), QString::fromStdString("The preview cannot be drawn: cannot open " + c.board +
                                                       ".none: " + std::strerror(ENOENT)));
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdSaveSvg"))->isEnabled());
    EXPECT_EQ(w.Svg(), "");
    EXPECT_TRUE(w.Load(c.board, c.library));
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdFit"))->isEnabled());
}

// The wheel zooms about the pointer; a drag moves the board with the pointer; the keys zoom, fit
// and close.
TEST_F(PreviewWindowTest, WheelDragAndKeysMoveTheView) {
    PreviewWindow& w = Open();
    const QPointF at(160, 120);
    const QPointF held = View().ToBoard(at);
    QWheelEvent notch(at, View().mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&View(), &notch);
    EXPECT_NEAR(w.Zoom(), 1.25, 1e-9);
    EXPECT_NEAR(View().ToBoard(at).x(), held.x(), 1e-9);
    EXPECT_NEAR(View().ToBoard(at).y(), held.y(), 1e-9);
    EXPECT_FALSE(View().Fitted());

    const QPoint from(300, 260), to(360, 200);
    const QPointF grabbed = View().ToBoard(from);
    QTest::mousePress(&View(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&View(), from + QPoint(10, -10));
    QTest::mouseMove(&View(), to);
    QTest::mouseRelease(&View(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_NEAR(View().ToPixel(grabbed).x(), to.x(), 1e-6);
    EXPECT_NEAR(View().ToPixel(grabbed).y(), to.y(), 1e-6);
    EXPECT_FALSE(View().Selected());  // a drag is not a click

    struct Key {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        double zoom;  // after the key, from 1.25
        bool fitted;
    };
    const Key keys[] = {
        {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, 1.5625, false},
        {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, 1, false},
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, 1.5625, false},
        {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, 1, true},
        {"Home", Qt::Key_Home, Qt::NoModifier, 1, true},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        View().Fit();
        View().ZoomBy(1.25);
        QTest::keyClick(&w, static_cast<Qt::Key>(k.key), k.modifiers);
        EXPECT_NEAR(w.Zoom(), k.zoom, 1e-9);
        EXPECT_EQ(View().Fitted(), k.fitted);
    }
    // Zooming stays within bounds, however far it is driven.
    for (int i = 0; i < 100; ++i) View().ZoomBy(2);
    EXPECT_NEAR(w.Zoom(), BoardView::kMaxZoom, 1e-6);
    for (int i = 0; i < 100; ++i) View().ZoomBy(0.5);
    EXPECT_NEAR(w.Zoom(), 0.25, 1e-9);

    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// A click on a part says its designator, part number, side and height; the top side lies over
// the bottom; a bottom part is turned by its angle and then mirrored about its own y axis.
TEST_F(PreviewWindowTest, ClickShowsThePart) {
    PreviewWindow& w = Open();
    View().ZoomAt(Pixel(30, 20), 8);  // Q1 and Q2, 3 mm wide, at 30,20
    struct Row {
        double x, y;
        const char* text;
    };
    const Row rows[] = {
        {30, 20, "Q1: part BC847, package SOT23, top, height 1.016 mm"},
        // Inside Q2's outline only: the library point (1.4, -0.45) mm turned by 30 degrees and
        // mirrored; mirrored first and then turned it would lie elsewhere.
        {30 - 1.437, 20.31, "Q2: part BC847, package SOT23, bottom, height 1.016 mm"},
        {12, 38, "X1: part PART, package LOST, top, no library entry"},
        {30, 10, "J1: part PIN, package HDR1, top, height 8.5 mm"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        View().ZoomAt(Pixel(r.x, r.y), 1);
        View().PanBy(QPointF(View().width() / 2.0, View().height() / 2.0) - View().ToPixel(QPointF(r.x, r.y)));
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Pixel(r.x, r.y));
        EXPECT_EQ(w.PartText(), QString::fromLatin1(r.text));
        EXPECT_TRUE(View().Selected());
    }
    // Nothing there: the hint again, nothing marked.
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, Pixel(50, 30));
    EXPECT_TRUE(w.PartText().startsWith(QLatin1String("Wheel: zoom")));
    EXPECT_FALSE(View().Selected());

    // The pointer's board coordinates, with the decimals one pixel tells apart (about 80 a unit).
    const QPointF hover = View().ToPixel(QPointF(20, 10));
    QMouseEvent move(QEvent::MouseMove, hover, View().mapToGlobal(hover), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&View(), &move);
    EXPECT_EQ(w.PointerText(), QStringLiteral("x 20.00  y 10.00 mm"));
}

// Arcs bend the way the file says: the board's rounded corner and the cut-out's arc are stroked
// where their middles lie, not across their chords.
TEST_F(PreviewWindowTest, ArcsAreDrawnWhereTheFileHasThem) {
    Open();
    const QImage image = View().grab().toImage();
    auto strokeNear = [&](double x, double y) {
        const QPoint c = Pixel(x, y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor p = image.pixelColor(c + QPoint(dx, dy));
                if (p.green() < 0x80 && p.red() < 0x60) return true;  // the board's dark green
            }
        return false;
    };
    const double d = 15 / std::sqrt(2.0), r = 5 * std::sqrt(2.0);
    EXPECT_TRUE(strokeNear(45 + d, 30 + d));   // the corner arc (60,30) to (45,45) about (45,30)
    EXPECT_FALSE(strokeNear(52.5, 37.5));      // its chord
    EXPECT_TRUE(strokeNear(15, 15 + r));       // the cut-out's clockwise arc (10,20) to (20,20)
    EXPECT_FALSE(strokeNear(15, 15 - r + 1));  // the other way round
}

// Coordinates as far out as a number goes open, paint and zoom without trouble.
TEST_F(PreviewWindowTest, FarCoordinatesOpenAndZoom) {
    const std::string dir = testing::TempDir();
    std::ofstream(dir + "/far.emn", std::ios::binary)
        << ".HEADER\nBOARD_FILE 3.0 x 2026/12/13.09:05:07 1\nfar MM\n.END_HEADER\n.BOARD_OUTLINE ECAD\n1.6\n"
           "0 0 0 0\n0 1e308 0 0\n0 1e308 1e308 90\n0 0 0 0\n.END_BOARD_OUTLINE\n.DRILLED_HOLES\n1e308 -1e308 1 PTH X PIN ECAD\n"
           ".END_DRILLED_HOLES\n.PLACEMENT\nG P R1\n-1e308 1e308 0 1e308 BOTTOM PLACED\n.END_PLACEMENT\n";
    std::ofstream(dir + "/far.emp", std::ios::binary)
        << ".HEADER\nLIBRARY_FILE 3.0 x 2026/12/13.09:05:07 1\n.END_HEADER\n.ELECTRICAL\nG P THOU 1\n"
           "0 -1e308 0 0\n0 1e308 0 0\n0 1e308 1e308 -90\n0 -1e308 0 0\n.END_ELECTRICAL\n";
    window_.reset(corvane::ui::OpenPreviewWindow(nullptr, dir + "/far.emn", dir + "/far.emp"));
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(View().HasBoard());
    EXPECT_TRUE(std::isfinite(View().Scale()) && View().Scale() > 0);
    for (double factor : {1e6, 1e-6, 3.0}) {
        View().ZoomBy(factor);
        EXPECT_FALSE(View().grab().isNull());
        EXPECT_TRUE(std::isfinite(View().ToBoard(QPointF(1, 1)).x()));
    }
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

// Where the Preview opens: at most 900 x 800 and nine tenths of the work area, frame included,
// over the middle of the main window, moved inside the work area.
TEST(PreviewPlacement, InsideTheWorkAreaOverTheOwner) {
    struct Row {
        const char* name;
        QRect area, over;
        QRect placed;
    };
    const QMargins frame(1, 23, 1, 1);
    const Row rows[] = {
        {"800x600, shrunk and moved right", QRect(0, 0, 800, 600), QRect(50, 50, 500, 530), QRect(1, 68, 718, 516)},
        {"1280x1024, moved down and right", QRect(0, 0, 1280, 1024), QRect(50, 50, 500, 530), QRect(1, 23, 900, 800)},
        {"a panel above, centred", QRect(0, 30, 1280, 994), QRect(390, 250, 500, 500), QRect(190, 111, 900, 800)},
        {"owner past the right edge", QRect(0, 0, 1280, 1024), QRect(1200, 900, 300, 300), QRect(379, 223, 900, 800)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QRect placed = corvane::ui::PlaceInside(QSize(900, 800), frame, r.over, r.area);
        EXPECT_EQ(placed, r.placed) << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        EXPECT_TRUE(r.area.contains(placed.marginsAdded(frame)));
    }
}

}  // namespace
