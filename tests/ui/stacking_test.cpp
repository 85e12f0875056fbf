// The windows on a real X server with a window manager (run by scripts/with-x-server.sh): every
// window, box and dialog the program shows must be stacked above the window it belongs to and carry
// that window as its transient-for hint, also when the main window stays on top of all others.
// The X server is asked directly (xprop), not Qt.
// With CORVANE_SCREENSHOT_DIR set, the screen is saved with Options open and with the second
// overwrite question open.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "ui/about_window.h"
#include "ui/board_view.h"
#include "ui/export_window.h"
#include "ui/options_window.h"
#include "ui/preview_window.h"

using namespace corvane;

namespace {

constexpr int kPollMs = 25;
constexpr int kDeadlineMs = 5000;

QString Xprop(const QStringList& arguments) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), arguments);
    if (!xprop.waitForFinished(kDeadlineMs)) return QString();
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

QList<WId> WindowIds(const QString& text) {
    QList<WId> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(text); it.hasNext();) ids << it.next().captured().toULongLong(nullptr, 16);
    return ids;
}

// Bottom to top, as the window manager keeps them.
QList<WId> StackingOrder() {
    return WindowIds(Xprop({QStringLiteral("-root"), QStringLiteral("-notype"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
}

WId TransientFor(WId window) {
    const QList<WId> ids = WindowIds(Xprop({QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"),
                                            QStringLiteral("WM_TRANSIENT_FOR")}));
    return ids.isEmpty() ? 0 : ids.constFirst();
}

QString Hex(WId id) { return QStringLiteral("0x%1").arg(id, 0, 16); }

// Why window is not (yet) stacked above owner with owner as its transient-for hint; empty when it is.
QString StackingProblem(WId window, WId owner) {
    const QList<WId> order = StackingOrder();
    const qsizetype at = order.indexOf(window), ownerAt = order.indexOf(owner);
    if (at < 0 || ownerAt < 0) return QStringLiteral("%1 or %2 not managed yet").arg(Hex(window), Hex(owner));
    if (at < ownerAt) return QStringLiteral("%1 is below its owner %2").arg(Hex(window), Hex(owner));
    const WId hint = TransientFor(window);
    if (hint != owner) return QStringLiteral("%1 is transient for %2, not %3").arg(Hex(window), Hex(hint), Hex(owner));
    return QString();
}

// Polls the X server until window is stacked above owner or the deadline passes.
QString AwaitAbove(QWidget* window, QWidget* owner) {
    QElapsedTimer clock;
    clock.start();
    QString problem;
    do {
        QCoreApplication::processEvents();
        problem = StackingProblem(window->winId(), owner->winId());
        if (problem.isEmpty()) return problem;
        QThread::msleep(kPollMs);
    } while (clock.elapsed() < kDeadlineMs);
    return window->windowTitle() + QStringLiteral(": ") + problem;
}

void Screenshot(const char* name) {
    const QString dir = qEnvironmentVariable("CORVANE_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QTest::qWait(300);  // the window manager's frames are drawn
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(QString::fromLatin1(name)));
}

// One box or dialog seen while a modal loop ran.
struct SeenModal {
    QString title;
    QString text;
    QString problem;
};

// Runs trigger, which opens modal boxes and dialogs one after another, and for each one checks
// through the X server that it is stacked above its owner and then answers it with answer(). Each
// modal is found by a timer that runs inside its own event loop.
QList<SeenModal> WhileModal(QWidget* owner, const std::function<void()>& trigger,
                            const std::function<void(QWidget* modal, int index)>& answer) {
    QList<SeenModal> seen;
    QTimer timer;
    timer.setInterval(kPollMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Boxes of one export often live at the same address one after another: a property marks
        // the ones answered.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("answered").toBool()) return;
        modal->setProperty("answered", true);
        timer.stop();
        SeenModal entry;
        entry.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) entry.text = box->text();
        entry.problem = AwaitAbove(modal, owner);
        const int index = static_cast<int>(seen.size());
        seen << entry;
        answer(modal, index);
        timer.start();
    });
    timer.start();
    trigger();
    timer.stop();
    return seen;
}

void Press(QWidget* modal, QMessageBox::StandardButton which) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (QAbstractButton* button = box->button(which)) button->click();
        else box->button(QMessageBox::Ok)->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    }
}

}  // namespace

class StackingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowStaysOnTop();
    void optionsAboveTheMainWindow();
    void aboutAndInformationWindows();
    void messageBoxAboveTheMainWindow();
    void exportQuestionsAndDialogsAboveTheMainWindow();
    void previewAboveTheMainWindowInsideTheScreen();
    void cleanup();
    void cleanupTestCase();

private:
    QTemporaryDir dir_;
    std::unique_ptr<ui::ExportIDF> window_;
};

void StackingTest::initTestCase() {
    QVERIFY(dir_.isValid());
    // The state after the first run: always on top, large fonts.
    QFile settings(dir_.filePath(QStringLiteral("quadrill.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Settings]\r\nAlwaysOnTop=1\r\nLargeFonts=1\r\n");
    settings.close();
    // The sample design, its output names moved into the test's directory.
    QFile demo(QStringLiteral(CORVANE_SOURCE_DIR "/examples/demo-board.json"));
    QVERIFY(demo.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(demo.readAll());
    text.replace(QRegularExpression(QStringLiteral("\"name\"\\s*:\\s*\"examples/demo-board.pcb\"")),
                 QStringLiteral("\"name\": \"%1\"").arg(dir_.filePath(QStringLiteral("demo.pcb"))));
    QVERIFY(text.contains(dir_.filePath(QStringLiteral("demo.pcb"))));
    QFile snapshot(dir_.filePath(QStringLiteral("demo.json")));
    QVERIFY(snapshot.open(QIODevice::WriteOnly));
    snapshot.write(text.toUtf8());
    snapshot.close();

    ui::WindowEnvironment env;  // Qt's own boxes and dialogs
    env.programDirectory = dir_.path().toStdString();
    env.snapshotPath = snapshot.fileName().toStdString();
    env.help = ui::HelpLauncher{[](const QString&) { return QString(); },
                                [](const QString&, const QStringList&) { return true; },
                                [](const QUrl&) { return true; }};
    window_ = std::make_unique<ui::ExportIDF>(env);
    window_->Load();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void StackingTest::mainWindowStaysOnTop() {
    const WId main = window_->winId();
    QElapsedTimer clock;
    clock.start();
    QString state;
    while (clock.elapsed() < kDeadlineMs) {
        state = Xprop({QStringLiteral("-id"), QString::number(main), QStringLiteral("_NET_WM_STATE")});
        if (state.contains(QLatin1String("_NET_WM_STATE_ABOVE"))) break;
        QTest::qWait(kPollMs);
    }
    QVERIFY2(state.contains(QLatin1String("_NET_WM_STATE_ABOVE")), qPrintable(state));
    QVERIFY(StackingOrder().contains(main));
}

void StackingTest::optionsAboveTheMainWindow() {
    window_->findChild<QPushButton*>(QStringLiteral("cmdOptions"))->click();
    ui::OptionsWindow* options = window_->Options();
    QVERIFY(options && options->isVisible());
    QString problem = AwaitAbove(options, window_.get());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Opened over the main window, not somewhere else on the screen.
    QVERIFY(window_->frameGeometry().contains(options->geometry().center()));
    Screenshot("window-options.png");

    // A box shown from the Options window belongs to it: the first-run message of "Update INI File".
    QVERIFY(QFile::remove(dir_.filePath(QStringLiteral("quadrill.ini"))));
    const QList<SeenModal> seen = WhileModal(
        options, [&] { options->findChild<QPushButton*>(QStringLiteral("cmdUpdateIni"))->click(); },
        [](QWidget* modal, int) { Press(modal, QMessageBox::Ok); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QStringLiteral("Create INI File"));
    QVERIFY2(seen[0].problem.isEmpty(), qPrintable(seen[0].problem));

    // The main window cannot be closed while Options is open.
    window_->close();
    QVERIFY(window_->isVisible());
    options->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QVERIFY(window_->isEnabled());
}

void StackingTest::aboutAndInformationWindows() {
    window_->findChild<QPushButton*>(QStringLiteral("cmdAbout"))->click();
    ui::AboutWindow* about = window_->About();
    QVERIFY(about && about->isVisible());
    QString problem = AwaitAbove(about, window_.get());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("lblNotice")), Qt::LeftButton);
    ui::InfoWindow* info = about->Info();
    QVERIFY(info && info->isVisible());
    problem = AwaitAbove(info, about);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    info->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    about->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QVERIFY(window_->isEnabled());
}

void StackingTest::messageBoxAboveTheMainWindow() {
    auto* pins = window_->findChild<QCheckBox*>(QStringLiteral("chkExportPins"));
    const QList<SeenModal> seen =
        WhileModal(window_.get(), [&] { pins->click(); }, [](QWidget* modal, int) { Press(modal, QMessageBox::Ok); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QStringLiteral("CAUTION!!"));
    QVERIFY2(seen[0].problem.isEmpty(), qPrintable(seen[0].problem));
    pins->click();  // unchecked again, quietly
}

// A second export finds the files of the first: three questions, the save dialog after "No" for the
// report and the box that follows its cancelling, each above the main window although the box
// before it has closed and no window is active.
void StackingTest::exportQuestionsAndDialogsAboveTheMainWindow() {
    auto* start = window_->findChild<QPushButton*>(QStringLiteral("cmdStartProcessing"));
    QVERIFY(start->isEnabled());
    const QList<SeenModal> first = WhileModal(window_.get(), [&] { start->click(); },
                                              [](QWidget* modal, int) { Press(modal, QMessageBox::Ok); });
    for (const SeenModal& modal : first) QVERIFY2(modal.problem.isEmpty(), qPrintable(modal.problem));
    QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("demo.irp"))));

    const QList<SeenModal> second = WhileModal(window_.get(), [&] { start->click(); }, [](QWidget* modal, int index) {
        if (index == 1) Screenshot("window-overwrite.png");
        Press(modal, index < 2 ? QMessageBox::Yes : QMessageBox::No);
    });
    QStringList titles;
    for (const SeenModal& modal : second) {
        titles << modal.title;
        QVERIFY2(modal.problem.isEmpty(), qPrintable(modal.problem));
    }
    QCOMPARE(titles, (QStringList{"Verify Output file", "Verify Output file", "Verify Output file",
                                  "Select or type Report file name", "Corvane Cadstar-IDF Translator"}));
    QVERIFY(second[1].text.startsWith(QLatin1String("Library file ")));
    // A cancelled dialog is no error, whichever file it was for.
    QCOMPARE(second[4].text, QStringLiteral("No output file, processing cancelled"));
}

// After an export that ran to its end, the Preview opens above the main window (which stays on
// top of all others), inside the screen's work area with its frame, and fitted to the board; a
// second click raises the same window.
void StackingTest::previewAboveTheMainWindowInsideTheScreen() {
    auto* start = window_->findChild<QPushButton*>(QStringLiteral("cmdStartProcessing"));
    WhileModal(window_.get(), [&] { start->click(); }, [](QWidget* modal, int) { Press(modal, QMessageBox::Yes); });
    auto* previewButton = window_->findChild<QPushButton*>(QStringLiteral("cmdPreview"));
    QVERIFY(previewButton->isVisible());
    previewButton->click();
    ui::PreviewWindow* preview = window_->Preview();
    QVERIFY(preview && preview->View()->HasBoard());
    QString problem = AwaitAbove(preview, window_.get());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The window manager's frame is known once it has framed the window, and Qt may learn the
    // frame's extents and its position in separate steps: the frame must settle inside the work
    // area within the deadline.
    const QRect area = preview->screen()->availableGeometry();
    QTRY_VERIFY_WITH_TIMEOUT(preview->frameGeometry() != preview->geometry(), kDeadlineMs);
    const bool inside = QTest::qWaitFor([&] { return area.contains(preview->frameGeometry()); }, kDeadlineMs);
    QVERIFY2(inside,
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 outside the work area %5x%6")
                            .arg(preview->frameGeometry().x())
                            .arg(preview->frameGeometry().y())
                            .arg(preview->frameGeometry().width())
                            .arg(preview->frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
    ui::BoardView* view = preview->View();
    QTRY_VERIFY(view->Fitted());
    const idf::PreviewBox& extent = view->Scene().extent;
    const QRectF drawing(view->ToPixel(QPointF(extent.minX, extent.maxY)), view->ToPixel(QPointF(extent.maxX, extent.minY)));
    QVERIFY(QRectF(view->rect()).contains(drawing));
    QVERIFY(drawing.width() > view->width() * 0.85 || drawing.height() > view->height() * 0.85);
    Screenshot("window-preview.png");

    // One Preview window: the second click raises it again over the main window.
    window_->activateWindow();
    previewButton->click();
    QCOMPARE(window_->Preview(), preview);
    problem = AwaitAbove(preview, window_.get());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Escape is the Preview's own key: it counts only while the Preview is the active window.
    // The window manager may still be handing the activation the test gave the main window above
    // when the Preview is raised, and take it from the Preview again a moment later; so the
    // Preview is made active and given Escape until it closes, a few times at most.
    for (int attempt = 0; attempt < 5 && window_->Preview(); ++attempt) {
        preview->activateWindow();
        if (!QTest::qWaitForWindowActive(preview, kDeadlineMs)) continue;
        QTest::keyClick(preview, Qt::Key_Escape);
        if (QTest::qWaitFor([&] { return !window_->Preview(); }, 1000)) break;
    }
    QVERIFY(!window_->Preview());
}

// A failed check leaves no sub-window open for the next test.
void StackingTest::cleanup() {
    if (!window_) return;
    if (ui::AboutWindow* about = window_->About()) {
        if (about->Info()) about->Info()->close();
        about->close();
    }
    if (window_->Options()) window_->Options()->close();
    if (window_->Preview()) window_->Preview()->close();
}

void StackingTest::cleanupTestCase() { window_.reset(); }

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("skipped: no X server (run through scripts/with-x-server.sh)");
        return 77;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt's own file dialog, which the test can find and answer, whatever desktop theme is installed.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    StackingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "stacking_test.moc"
