#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "idf/idf_model.h"
#include "idf/idf_reader.h"
#include "preview_cases.h"

namespace {

// The board outline's stroke colour in the pictures; nothing else is drawn in it.
bool IsBoardStroke(QRgb c) {
    return std::abs(qRed(c) - 0x1b) < 24 && std::abs(qGreen(c) - 0x5e) < 24 && std::abs(qBlue(c) - 0x20) < 24;
}

// The extent of the board outline's points as the file gives them (w / h).
double BoardAspect(const std::string& boardPath) {
    std::vector<corvane::idf::Violation> ignored;
    const auto board = corvane::idf::ReadBoardText(corvane::idf::ReadWholeFile(boardPath), "b", ignored);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const auto& p : board.outlines.at(0).points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return (maxX - minX) / (maxY - minY);
}

// Every golden picture renders, is not blank, and shows the board with its own proportions. With
// CORVANE_PREVIEW_PNG_DIR set the renderings are kept there as PNG files.
TEST(PreviewRender, GoldenPicturesRenderWithTheBoardsAspectRatio) {
    int argc = 1;
    char name[] = "preview_render_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const char* keep = std::getenv("CORVANE_PREVIEW_PNG_DIR");
    for (const auto& c : corvane::test::PreviewCases()) {
        SCOPED_TRACE(c.name);
        QSvgRenderer renderer(QString::fromStdString(corvane::test::PreviewGoldenPath(c)));
        ASSERT_TRUE(renderer.isValid());
        QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
        ASSERT_GT(image.width(), 100);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
        if (keep) image.save(QString::fromStdString(std::string(keep) + "/" + c.name + ".png"));

        long inked = 0;
        int minX = image.width(), maxX = -1, minY = image.height(), maxY = -1;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((row[x] & 0xffffff) != 0xffffff) ++inked;
                if (IsBoardStroke(row[x])) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        EXPECT_GT(inked, static_cast<long>(image.width()) * image.height() / 10);
        // Nothing runs off the picture's right edge: the title is sized from the picture, not from
        // the board (a tall narrow board gives many pixels a unit).
        int rightmost = -1;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = image.width() - 1; x > rightmost; --x)
                if ((row[x] & 0xffffff) != 0xffffff) rightmost = x;
        }
        EXPECT_LT(rightmost, image.width() - 8);
        ASSERT_GE(maxX, 0) << "no board outline drawn";
        const double drawn = static_cast<double>(maxX - minX) / (maxY - minY);
        EXPECT_NEAR(drawn / BoardAspect(c.board), 1.0, 0.03) << drawn;
    }
}

}  // namespace
