#include <gtest/gtest.h>

#include <QApplication>
#include <QSvgWidget>
#include <string>

#include "file_size_limit.h"
#include "idf/idf_reader.h"
#include "preview_cases.h"
#include "ui/preview_window.h"

namespace {

// The window shows the same picture as the command line, zooms, fits and saves it unchanged.
TEST(PreviewWindow, ShowsZoomsAndSavesThePicture) {
    int argc = 1;
    char name[] = "preview_window_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const auto c = corvane::test::PreviewCases().back();
    const std::string golden = corvane::idf::ReadWholeFile(corvane::test::PreviewGoldenPath(c));

    corvane::ui::PreviewWindow* window = corvane::ui::OpenPreviewWindow(nullptr, c.board, c.library);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->Svg().toStdString(), golden);
    auto* picture = window->findChild<QSvgWidget*>();
    ASSERT_NE(picture, nullptr);

    window->SetZoom(1);
    const QSize full = picture->size();
    EXPECT_EQ(full.width(), 1200);
    window->SetZoom(2);
    EXPECT_EQ(picture->width(), 2400);
    window->SetZoom(1000);
    EXPECT_EQ(window->Zoom(), 40);
    window->FitToWindow();
    EXPECT_LT(window->Zoom(), 1);

    const QString saved = QString::fromStdString(testing::TempDir() + "/preview-window.svg");
    ASSERT_TRUE(window->SaveTo(saved));
    EXPECT_EQ(corvane::idf::ReadWholeFile(saved.toStdString()), golden);
    QString reason;
    EXPECT_FALSE(window->SaveTo(QStringLiteral("/nonexistent-dir/x.svg"), &reason));
    EXPECT_EQ(reason, QStringLiteral("No such file or directory"));
#ifndef _WIN32
    // A disk that fills while the picture is saved leaves the picture saved before, whole.
    bool savedAgain = true;
    corvane::test::WithFileSizeLimit(1024, [&] { savedAgain = window->SaveTo(saved, &reason); });
    EXPECT_FALSE(savedAgain);
    EXPECT_EQ(reason, QStringLiteral("File too large"));
    EXPECT_EQ(corvane::idf::ReadWholeFile(saved.toStdString()), golden);
#endif
    window->close();
}

}  // namespace
