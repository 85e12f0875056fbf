// The windows driven as a user would, with the recording interaction answering every box and
// dialog and an in-memory design playing the running host.

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sstream>
#include <tuple>

#include "base/output_files.h"
#include "cli/cli_app.h"
#include "design/snapshot_loader.h"
#include "test_support.h"
#include "ui/about_window.h"
#include "ui/board_view.h"
#include "ui/export_window.h"
#include "ui/options_window.h"
#include "ui/preview_window.h"
#include "ui/qt_interaction.h"
#include "window/captions.h"

using namespace corvane;
using design::memory::MemApplication;
using design::memory::MemDesign;
using design::memory::MemLayer;
using test::RecordingInteraction;

namespace {

const char* const kQuietSettings = "[Settings]\r\nAlwaysOnTop=0\r\nLargeFonts=0\r\n";

MemLayer Layer(const char* name, int32_t type, int32_t physical, design::Variant thickness = std::string()) {
    MemLayer layer;
    layer.name = name;
    layer.type = type;
    layer.physicalLayer = physical;
    layer.thickness = std::move(thickness);
    return layer;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One window over a temporary program directory, which also holds the design's files.
struct Fixture {
    explicit Fixture(char separator = '.') : regional(separator, base::DateTime{2026, 12, 13, 9, 5, 7}) {}

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    std::string DesignPath(const char* name) const { return Path(QString::fromLatin1(name)).toStdString(); }

    void WriteSettings(const char* text) const {
        QFile file(Path(QStringLiteral("quadrill.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A PCB design with two top layers, one bottom layer and a board layer of 1.25 mm.
    MemDesign& Pcb() {
        app = std::make_unique<MemApplication>();
        app->design = std::make_unique<MemDesign>();
        MemDesign& d = *app->design;
        d.name = DesignPath("demo.pcb");
        d.layers.push_back(Layer("Assembly Top", 4, 1));
        d.layers.push_back(Layer("Silk Top", 4, 1));
        d.layers.push_back(Layer("Copper", 1, 1));
        d.layers.push_back(Layer("Assembly Bottom", 4, 2));
        d.layers.push_back(Layer("Board", 5, 0, std::string("125000")));
        for (auto [x, y, type] : {std::tuple{0, 0, 0}, {1000000, 0, 0}, {1000000, 500000, 0}, {0, 500000, 0}, {0, 0, 1}})
            d.board.points.push_back(test::Pt(x, y, static_cast<int16_t>(type)));
        return d;
    }

    ui::ExportIDF& Start() {
        ui::WindowEnvironment env;
        env.ui = &ui;
        env.regional = &regional;
        env.programDirectory = dir.path().toStdString();
        env.runningHost = app.get();
        env.snapshotPath = snapshotPath;
        env.help = ui::HelpLauncher{
            [this](const QString& program) { return helpViewer.isEmpty() ? QString() : helpViewer + "/" + program; },
            [this](const QString& program, const QStringList& args) {
                started.append(QStringList{program} + args);
                return true;
            },
            [this](const QUrl& url) {
                opened.append(url);
                return openSucceeds;
            },
        };
        env.openDialog = [this](const base::FileDialogRequest& request) {
            openDialogs.push_back(request);
            return std::string();
        };
        window = std::make_unique<ui::ExportIDF>(env);
        window->Load();
        return *window;
    }

    template <class T>
    T* Find(const char* name) const {
        T* child = window->findChild<T*>(QString::fromLatin1(name));
        if (!child) qFatal("no control %s", name);
        return child;
    }
    QString Text(const char* name) const {
        if (auto* combo = window->findChild<QComboBox*>(QString::fromLatin1(name))) return combo->currentText();
        return Find<QLineEdit>(name)->text();
    }
    QStringList Titles() const {
        QStringList titles;
        for (const auto& m : ui.messages) titles << QString::fromStdString(m.title);
        return titles;
    }

    QTemporaryDir dir;
    RecordingInteraction ui;
    base::FixedRegional regional;
    std::unique_ptr<MemApplication> app;  // null: no host is running
    std::string snapshotPath;             // a snapshot file playing the host when none is running
    QString helpViewer;                   // where winhlp32 is found; empty: not on the PATH
    bool openSucceeds = true;
    QList<QStringList> started;
    QList<QUrl> opened;
    std::vector<base::FileDialogRequest> openDialogs;  // "Open design snapshot...", always cancelled
    std::unique_ptr<ui::ExportIDF> window;
};

enum class Host { None, NotPcb, Pcb, LayerFails, TypeFails, NoDesign };

}  // namespace

Q_DECLARE_METATYPE(Host)

class ExportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startUp_data();
    void startUp();
    void firstStartPlacesTheLargeWindowOnTop();
    void everyTextFits_data();
    void everyTextFits();
    void designFillsLayerListsAndThickness();
    void unitsRewriteTheThickness_data();
    void unitsRewriteTheThickness();
    void stemsAndDefaultHeightFollowTheirBoxes();
    void pinsCautionOnlyWhenChecked();
    void browseSetsTheHeldNamesAndFileFieldsTakeNoTyping();
    void startProcessingWritesSettingsAndOutputFiles();
    void optionsWindowDisablesTheMainWindowUntilClosed();
    void aboutAndInformationWindows();
    void helpTopics();
    void exportMatchesTheCommandLine_data();
    void exportMatchesTheCommandLine();
    void outputOntoTheOpenedSnapshotIsRefused();
    void withoutADesignASnapshotCanStillBeOpened();
    void keysReachEveryButtonAndCloseTheSubWindows();
    void typedLayerTheDesignDoesNotHaveIsFlagged();
};

void ExportWindowTest::startUp_data() {
    QTest::addColumn<Host>("host");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<QString>("designFile");  // $ is the design's directory
    QTest::addColumn<QString>("libraryFile");
    QTest::addColumn<QString>("reportFile");

    const QStringList checkCadstar{QStringLiteral("Check Cadstar")};
    QTest::newRow("no running host") << Host::None << QStringList{QStringLiteral("Cadstar OLE Server Not Found")}
                                     << false << "emn" << "emp" << "";
    QTest::newRow("host without an open design") << Host::NoDesign << checkCadstar << false << "emn" << "emp" << "";
    QTest::newRow("not a PCB design") << Host::NotPcb << checkCadstar << false << "$demo.emn" << "$demo.emp" << "";
    QTest::newRow("type question fails") << Host::TypeFails << checkCadstar << false << "$demo.emn" << "$demo.emp"
                                         << "";
    // The failure comes after the type question: the button stays enabled and the names stay set.
    QTest::newRow("layer fails after the type question") << Host::LayerFails << checkCadstar << true << "$demo.emn"
                                                         << "$demo.emp" << "$demo.irp";
    QTest::newRow("PCB design") << Host::Pcb << QStringList{} << true << "$demo.emn" << "$demo.emp" << "$demo.irp";
}

void ExportWindowTest::startUp() {
    QFETCH(Host, host);
    QFETCH(QStringList, titles);
    QFETCH(bool, startEnabled);
    QFETCH(QString, designFile);
    QFETCH(QString, libraryFile);
    QFETCH(QString, reportFile);

    Fixture f;
    f.WriteSettings(kQuietSettings);
    if (host != Host::None) {
        MemDesign& d = f.Pcb();
        if (host == Host::NotPcb) d.type = 2;
        if (host == Host::TypeFails) d.fails.FailOn("GetType");
        if (host == Host::LayerFails) d.layers[3].fails.FailOn("Type");
        if (host == Host::NoDesign) f.app->design.reset();
    }
    ui::ExportIDF& w = f.Start();

    QCOMPARE(f.Titles(), titles);
    if (titles == QStringList{QStringLiteral("Check Cadstar")}) {
        QCOMPARE(f.ui.messages[0].text, std::string("Please ensure Cadstar is running and a PCB Design is loaded"));
        QCOMPARE(f.ui.messages[0].icon, base::MsgIcon::Information);
    }
    QCOMPARE(f.Find<QPushButton>("cmdStartProcessing")->isEnabled(), startEnabled);
    // Only a host that cannot be reached leads to the offer of a snapshot.
    QCOMPARE(f.openDialogs.size(), size_t(host == Host::None ? 1 : 0));
    if (host == Host::None) QCOMPARE(f.openDialogs[0].title, std::string("Open design snapshot..."));
    const QString directory = QDir(f.dir.path()).path() + "/";
    QCOMPARE(f.Text("IDFDesignFile"), QString(designFile).replace("$", directory));
    QCOMPARE(f.Text("IDFLibraryFile"), QString(libraryFile).replace("$", directory));
    QCOMPARE(f.Text("txtExportIDFReportFileName"), QString(reportFile).replace("$", directory));
    QCOMPARE(f.Text("IDFSyntax"), QStringLiteral("2.0"));
    QCOMPARE(f.Text("HeightAttribName"), QStringLiteral("height"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Corvane Cadstar-IDF Translator 5.1.2"));
    if (host != Host::Pcb && host != Host::LayerFails) {
        QCOMPARE(f.Find<QComboBox>("IDFLayer")->count(), 0);
        QCOMPARE(f.Find<QComboBox>("BotIDFLayer")->count(), 0);
        QCOMPARE(f.Text("BoardThickness"), QStringLiteral("1.6"));
    }
}

void ExportWindowTest::firstStartPlacesTheLargeWindowOnTop() {
    Fixture f;
    ui::ExportIDF& w = f.Start();

    // The first-run message follows the host message; the new file has both boxes checked.
    QCOMPARE(f.Titles(), (QStringList{"Cadstar OLE Server Not Found", "Create INI File"}));
    QVERIFY(QFile::exists(f.Path("quadrill.ini")));
    QCOMPARE(w.size(), QSize(490, 500));
    QCOMPARE(w.pos(), QPoint(50, 50));
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
}

// The controls of a window whose text does not fit them: captions, labels, field texts (paths in
// the read-only file fields show their end by design) and group titles.
QStringList TextProblems(QWidget* window) {
    QStringList problems;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const QFontMetrics metrics = w->fontMetrics();
        int need = 0, height = 0;
        QString text;
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            text = button->text();
            need = metrics.horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 8;
        } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
            text = box->text();
            need = box->sizeHint().width();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            if (label->wordWrap()) height = label->heightForWidth(label->width());
            else need = label->sizeHint().width();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->isReadOnly()) continue;
            text = edit->text();
            const QMargins margins = edit->textMargins();
            need = metrics.horizontalAdvance(text) + margins.left() + margins.right() + 6;
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
            need = metrics.horizontalAdvance(text) + 10;
        } else {
            continue;
        }
        if (need > w->width() || height > w->height())
            problems << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                            .arg(w->objectName(), text)
                            .arg(need)
                            .arg(height)
                            .arg(w->width())
                            .arg(w->height());
    }
    return problems;
}

void ExportWindowTest::everyTextFits_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QByteArray("[Settings]\r\nAlwaysOnTop=2\r\nLargeFonts=0\r\n") << QSize(390, 400);
    QTest::newRow("large fonts") << QByteArray("[Settings]\r\nAlwaysOnTop=0\r\nLargeFonts=1\r\n") << QSize(490, 500);
}

// Every caption, label and field text fits its control, in the main window with its status line and
// in Options, About and the information window, at both sizes; no group is squeezed.
void ExportWindowTest::everyTextFits() {
    QFETCH(QByteArray, settings);
    QFETCH(QSize, size);
    Fixture f;
    f.WriteSettings(settings.constData());
    f.Pcb();
    ui::ExportIDF& w = f.Start();

    QCOMPARE(w.size(), size);
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));  // the grey state is not "on top"
    QVERIFY(f.ui.messages.empty());
    // Nothing squeezed below what it needs: no caption or control is cut.
    auto* area = f.Find<QWidget>("visibleArea");
    QVERIFY2(area->minimumSizeHint().width() <= w.width() && area->minimumSizeHint().height() <= w.height(),
             qPrintable(QStringLiteral("needs %1x%2").arg(area->minimumSizeHint().width()).arg(
                 area->minimumSizeHint().height())));
    const auto groups = w.findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 10);
    for (QGroupBox* group : groups) {
        QVERIFY2(group->width() >= group->minimumSizeHint().width(), qPrintable(group->title()));
        QVERIFY2(group->geometry().bottom() < w.height(), qPrintable(group->title()));
    }
    // The Large Fonts notice lies below what the window shows; the status line and the bar do not.
    QVERIFY(f.Find<QLabel>("lblLargeFonts")->geometry().top() >= w.height());
    QVERIFY(f.Find<QProgressBar>("IDFProgress")->mapTo(&w, QPoint(0, 0)).y() < w.height());

    f.Find<QPushButton>("cmdStartProcessing")->click();
    auto* status = f.Find<QLabel>("lblStatus");
    QVERIFY(status->mapTo(&w, QPoint(0, status->height())).y() <= w.height());
    QVERIFY(f.Find<QPushButton>("cmdPreview")->isVisible());
    QCOMPARE(TextProblems(&w), QStringList{});
    f.Find<QPushButton>("cmdOptions")->click();
    QCOMPARE(TextProblems(w.Options()), QStringList{});
    w.Options()->close();
    f.Find<QPushButton>("cmdAbout")->click();
    QTest::mouseClick(w.About()->findChild<QLabel*>("lblNotice"), Qt::LeftButton);
    QCOMPARE(TextProblems(w.About()), QStringList{});
    QCOMPARE(TextProblems(w.About()->Info()), QStringList{});
}

void ExportWindowTest::designFillsLayerListsAndThickness() {
    Fixture f(',');
    f.WriteSettings(kQuietSettings);
    f.Pcb();
    f.Start();

    auto* top = f.Find<QComboBox>("IDFLayer");
    auto* bottom = f.Find<QComboBox>("BotIDFLayer");
    QCOMPARE(top->count(), 2);
    QCOMPARE(top->itemText(0), QStringLiteral("Assembly Top"));
    QCOMPARE(top->currentText(), QStringLiteral("Silk Top"));  // the last one listed
    QCOMPARE(top->currentIndex(), 1);                          // and the one the list highlights
    // Paths show their end, where the file name is, in all three fields.
    for (const char* name : {"IDFDesignFile", "IDFLibraryFile", "txtExportIDFReportFileName"})
        QCOMPARE(f.Find<QLineEdit>(name)->cursorPosition(), f.Text(name).size());
    QCOMPARE(bottom->count(), 1);
    QCOMPARE(bottom->currentText(), QStringLiteral("Assembly Bottom"));
    QCOMPARE(f.Text("BoardThickness"), QStringLiteral("1,25"));  // millimetres, the user's separator
}

void ExportWindowTest::unitsRewriteTheThickness_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("hostFails");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("thickness");

    QTest::newRow("thou") << '.' << false << QStringList{"IDFUnits1"} << "62";
    QTest::newRow("inch") << '.' << false << QStringList{"IDFUnits3"} << "0.062";
    QTest::newRow("inch, comma") << ',' << false << QStringList{"IDFUnits3"} << "0,062";
    // mm again gives 1.6, not the board layer's 1.25 from start-up.
    QTest::newRow("thou then mm") << '.' << false << QStringList{"IDFUnits1", "IDFUnits0"} << "1.6";
    QTest::newRow("mm at once") << '.' << false << QStringList{"IDFUnits0"} << "1.6";
    QTest::newRow("board layer unreadable") << '.' << true << QStringList{"IDFUnits1"} << "62";
}

void ExportWindowTest::unitsRewriteTheThickness() {
    QFETCH(char, separator);
    QFETCH(bool, hostFails);
    QFETCH(QStringList, clicks);
    QFETCH(QString, thickness);

    Fixture f(separator);
    f.WriteSettings(kQuietSettings);
    f.Pcb();
    f.Start();
    if (hostFails) f.app->design->layers[4].fails.FailOn("Name");
    f.Find<QLineEdit>("BoardThickness")->setText("7");
    for (const QString& name : clicks) f.Find<QRadioButton>(name.toLatin1().constData())->click();
    QCOMPARE(f.Text("BoardThickness"), thickness);
    QVERIFY(f.ui.messages.empty());
}

void ExportWindowTest::stemsAndDefaultHeightFollowTheirBoxes() {
    Fixture f;
    f.WriteSettings(kQuietSettings);
    f.Start();

    auto* names = f.Find<QCheckBox>("chkExcludeNames");
    auto* stem1 = f.Find<QLineEdit>("Exclusion1");
    auto* stem4 = f.Find<QLineEdit>("Exclusion4");
    QVERIFY(names->isChecked() && stem1->isEnabled() && stem4->isEnabled());
    names->click();
    QVERIFY(!stem1->isEnabled() && !stem4->isEnabled());
    QCOMPARE(stem1->text(), QStringLiteral("TP"));  // texts stay
    QCOMPARE(f.Find<QLineEdit>("Exclusion2")->text(), QStringLiteral("H"));
    names->click();
    QVERIFY(stem1->isEnabled() && stem4->isEnabled());

    // The default height starts enabled although its box is unchecked; then it follows the box.
    auto* add = f.Find<QCheckBox>("chkDefaultHeight");
    auto* height = f.Find<QLineEdit>("DefaultHeight");
    QVERIFY(!add->isChecked() && height->isEnabled());
    add->click();
    QVERIFY(height->isEnabled());
    add->click();
    QVERIFY(!height->isEnabled());
}

void ExportWindowTest::pinsCautionOnlyWhenChecked() {
    Fixture f;
    f.WriteSettings(kQuietSettings);
    f.Start();
    auto* pins = f.Find<QCheckBox>("chkExportPins");

    pins->click();
    QVERIFY(pins->isChecked());
    QCOMPARE(f.ui.messages.size(), size_t(2));  // after the host message
    QCOMPARE(f.ui.messages[1].title, std::string("CAUTION!!"));
    QCOMPARE(f.ui.messages[1].text, std::string("CAUTION: Setting this option can make the program run slowly and may\r"
                                                "create a file that cannot be read into your mechanical CAD program"));
    QCOMPARE(f.ui.messages[1].icon, base::MsgIcon::Information);
    pins->click();
    QVERIFY(!pins->isChecked());
    QCOMPARE(f.ui.messages.size(), size_t(2));
}

void ExportWindowTest::browseSetsTheHeldNamesAndFileFieldsTakeNoTyping() {
    Fixture f;
    f.WriteSettings(kQuietSettings);
    f.Pcb();
    ui::ExportIDF& w = f.Start();
    const std::string directory = f.dir.path().toStdString() + "/";

    // The fields show the names Browse chose; typing into them changes nothing.
    for (const char* name : {"IDFDesignFile", "IDFLibraryFile", "txtExportIDFReportFileName"}) {
        auto* field = f.Find<QLineEdit>(name);
        const QString before = field->text();
        field->setFocus();
        QTest::keyClicks(field, "typed");
        QCOMPARE(field->text(), before);
    }

    f.ui.dialogAnswers = {f.DesignPath("chosen.emn"), "", f.DesignPath("chosen.irp")};
    f.Find<QPushButton>("cmdBrowseDesign")->click();
    f.Find<QPushButton>("cmdBrowseLibrary")->click();  // cancelled
    f.Find<QPushButton>("cmdBrowseReport")->click();
    QCOMPARE(f.ui.dialogs.size(), size_t(3));
    const base::FileDialogRequest& board = f.ui.dialogs[0];
    QCOMPARE(board.title, std::string("Select or type design file"));
    QCOMPARE(board.filter, std::string("IDF Design files (*.emn) |*.emn"));
    QCOMPARE(board.defaultExtension, std::string(".emn"));
    QCOMPARE(board.initialDirectory, directory);
    QCOMPARE(board.initialName, std::string());
    const base::FileDialogRequest& library = f.ui.dialogs[1];
    QCOMPARE(library.title, std::string("Select or type IDF library file"));
    QCOMPARE(library.filter, std::string("IDF Library files (*.emp) |*.emp"));
    QCOMPARE(library.defaultExtension, std::string(".emp"));
    QCOMPARE(f.ui.dialogs[2].title, std::string("Select or type Report file name"));

    QCOMPARE(f.Text("IDFDesignFile"), f.Path("chosen.emn"));
    QCOMPARE(w.HeldFileNames().BoardFileName, f.DesignPath("chosen.emn"));
    QCOMPARE(w.HeldFileNames().LibraryFileName, directory + "demo.emp");
    QCOMPARE(f.Text("IDFLibraryFile"), f.Path("demo.emp"));
    QCOMPARE(f.Text("txtExportIDFReportFileName"), f.Path("chosen.irp"));

    f.Find<QPushButton>("cmdStartProcessing")->click();
    for (const char* written : {"chosen.emn", "demo.emp", "chosen.irp"}) QVERIFY(QFile::exists(f.Path(written)));
    QVERIFY(!QFile::exists(f.Path("demo.irp")));
}

void ExportWindowTest::startProcessingWritesSettingsAndOutputFiles() {
    Fixture f;
    f.WriteSettings("[Settings]\r\nAlwaysOnTop=0\r\nLargeFonts=0\r\nIDFCompSeparator=\r\n");
    f.Pcb();
    f.Start();
    f.Find<QLineEdit>("HeightAttribName")->setText("HGT");
    QCOMPARE(f.window->CurrentSettings().IDFHeightAttribName, std::string("HGT"));
    auto* preview = f.Find<QPushButton>("cmdPreview");
    QVERIFY(preview->isHidden());  // no export has run yet

    f.Find<QPushButton>("cmdStartProcessing")->click();
    // The export ran to its end: the status line says what went where, and beside it the preview of
    // the files opens in a window of its own.
    auto* status = f.Find<QLabel>("lblStatus");
    QCOMPARE(status->toolTip(), "Written at 09:05:07: demo.emn, demo.emp, demo.irp in " + f.dir.path());
    QVERIFY(!preview->isHidden());
    QCOMPARE(preview->parentWidget(), status->parentWidget());
    QVERIFY(qAbs(preview->geometry().center().y() - status->geometry().center().y()) < preview->height());
    preview->click();
    ui::PreviewWindow* previewWindow = f.window->Preview();
    QVERIFY(previewWindow && previewWindow->isVisible() && previewWindow->View()->HasBoard());
    QVERIFY(!previewWindow->parent());  // not a child: usable while Options or About disables this window
    // One Preview window: a second click reads the files again into it, fitted.
    previewWindow->View()->ZoomBy(3);
    preview->click();
    QCOMPARE(f.window->Preview(), previewWindow);
    QVERIFY(previewWindow->View()->Fitted() && previewWindow->isVisible());
    previewWindow->close();
    QTRY_VERIFY(!f.window->Preview());

    const QByteArray settings = ReadAll(f.Path("quadrill.ini"));
    QVERIFY(settings.startsWith("Control file for Cadstar - IDF Translator version 5.1.2\r\n"
                                "Last updated at 09:05:07 on 13/12/2026\r\n"));
    QVERIFY(settings.contains("\r\nAlwaysOnTop=0\r\n"));
    QVERIFY(settings.contains("\r\nIDFHeightAttribName=HGT\r\n"));
    QVERIFY(settings.contains("\r\nIDFCompSeparator=&\r\n"));  // an empty separator is saved as &

    const QByteArray board = ReadAll(f.Path("demo.emn"));
    QVERIFY2(board.startsWith(".HEADER\r\nBOARD_FILE 2.0 "), board.left(80).constData());
    QVERIFY(board.contains("\r\ndemo MM\r\n"));
    QVERIFY(board.contains(".BOARD_OUTLINE\r\n1.25\r\n"));  // the board layer's thickness, unchanged
    QVERIFY(ReadAll(f.Path("demo.emp")).startsWith(".HEADER\r\nLIBRARY_FILE 2.0 "));
    QVERIFY(ReadAll(f.Path("demo.irp")).startsWith("Report file for IDF Export\r\n"));

    QCOMPARE(f.ui.pointers, (std::vector<int>{base::kPointerHourglass, base::kPointerDefault}));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!f.Titles().contains("Verify Output file"));  // nothing existed yet

    // A second run asks before it overwrites; No with a cancelled dialog stops at the board file.
    f.ui.messages.clear();
    f.ui.answers = {base::MsgResult::No};
    f.Find<QPushButton>("cmdStartProcessing")->click();
    QCOMPARE(f.ui.messages.at(0).title, std::string("Verify Output file"));
    QCOMPARE(f.ui.messages.at(1).text, std::string("No output file, processing cancelled"));
    QCOMPARE(f.ui.pointers.back(), base::kPointerDefault);
    QVERIFY(preview->isHidden());  // that export did not run to its end
    QCOMPARE(status->toolTip(), QStringLiteral("The export stopped at 09:05:07; its message said what is on disk."));
}

void ExportWindowTest::optionsWindowDisablesTheMainWindowUntilClosed() {
    Fixture f;
    f.WriteSettings("[Settings]\r\nAlwaysOnTop=1\r\nLargeFonts=0\r\n");
    ui::ExportIDF& w = f.Start();
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    f.Find<QPushButton>("cmdOptions")->click();
    ui::OptionsWindow* options = w.Options();
    QVERIFY(options && options->isVisible());
    QVERIFY(!w.isEnabled());
    QCOMPARE(options->windowTitle(), QStringLiteral("Options"));
    auto* onTop = options->findChild<QCheckBox*>("AlwaysOnTop");
    auto* large = options->findChild<QCheckBox*>("chkLargeFonts");
    QVERIFY(onTop->isChecked() && !large->isChecked());
    QVERIFY(options->isEnabled() && onTop->isEnabled());

    // Checking Large Fonts unchecks Always on top; both are saved by "Update INI File".
    large->click();
    QVERIFY(!onTop->isChecked());
    QCOMPARE(w.CurrentSettings().AlwaysOnTop, int16_t(0));
    QVERIFY(!w.CurrentSettings().KeepOnTop);
    options->findChild<QPushButton*>("cmdUpdateIni")->click();
    const QByteArray settings = ReadAll(f.Path("quadrill.ini"));
    QVERIFY(settings.contains("\r\nAlwaysOnTop=0\r\nAllSheets=False\r\nLargeFonts=1\r\n"));

    options->findChild<QPushButton*>("cmdClose")->click();
    QVERIFY(!options->isVisible());
    QVERIFY(w.isEnabled());

    // Its own close control does the same, and the values are kept for the next opening.
    f.Find<QPushButton>("cmdOptions")->click();
    QVERIFY(!w.isEnabled());
    QVERIFY(large->isChecked() && !onTop->isChecked());
    options->close();
    QVERIFY(w.isEnabled());
}

void ExportWindowTest::aboutAndInformationWindows() {
    Fixture f;
    f.WriteSettings(kQuietSettings);
    ui::ExportIDF& w = f.Start();

    f.Find<QPushButton>("cmdAbout")->click();
    ui::AboutWindow* about = w.About();
    QVERIFY(about && about->isVisible());
    QVERIFY(!w.isEnabled());
    QCOMPARE(about->windowTitle(), QStringLiteral("About the Corvane Cadstar to IDF Translator"));
    QCOMPARE(about->findChild<QLabel*>("lblVersion")->text(), QStringLiteral("5.1.2"));
    // The disabled main window does not close while About is open.
    w.close();
    QVERIFY(w.isVisible() && about->isVisible());

    QTest::mouseClick(about->findChild<QLabel*>("lblNotice"), Qt::LeftButton);
    ui::InfoWindow* info = about->Info();
    QVERIFY(info && info->isVisible());
    QCOMPARE(info->windowTitle(), QStringLiteral("Drisko Info"));
    QVERIFY(about->isVisible());

    // Closing the information window leaves About open and the main window disabled.
    info->findChild<QPushButton*>("cmdClose")->click();
    QVERIFY(!info->isVisible() && about->isVisible() && !w.isEnabled());

    // Closing About while the information window is open enables the main window; the
    // information window stays.
    QTest::mouseClick(about->findChild<QLabel*>("lblNotice"), Qt::LeftButton);
    about->findChild<QPushButton*>("cmdClose")->click();
    QVERIFY(!about->isVisible());
    QVERIFY(w.isEnabled());
    QVERIFY(info->isVisible());
}

void ExportWindowTest::helpTopics() {
    Fixture f;
    f.WriteSettings(kQuietSettings);
    ui::ExportIDF& w = f.Start();
    f.ui.messages.clear();

    // No viewer on the PATH: the help page at the topic's anchor, from every window.
    f.Find<QPushButton>("cmdHelp")->click();
    f.Find<QPushButton>("cmdOptions")->click();
    w.Options()->findChild<QPushButton*>("cmdHelp")->click();
    w.Options()->close();
    f.Find<QPushButton>("cmdAbout")->click();
    w.About()->findChild<QPushButton*>("cmdHelp")->click();
    w.About()->close();
    QCOMPARE(f.opened.size(), 3);
    QCOMPARE(f.opened[0].fragment(), QStringLiteral("topic-13"));
    QCOMPARE(f.opened[1].fragment(), QStringLiteral("topic-11"));
    QCOMPARE(f.opened[2].fragment(), QStringLiteral("topic-12"));
    QVERIFY(f.opened[0].isLocalFile());
    const QByteArray page = ReadAll(f.opened[0].toLocalFile());
    for (const char* anchor : {"id=\"topic-11\"", "id=\"topic-12\"", "id=\"topic-13\""}) QVERIFY(page.contains(anchor));
    QVERIFY(f.ui.messages.empty());

    // The viewer on the PATH gets the topic and the help file in the program's directory.
    f.helpViewer = QStringLiteral("/opt/help viewer");
    f.Find<QPushButton>("cmdHelp")->click();
    QCOMPARE(f.started.size(), 1);
    QCOMPARE(f.started[0], (QStringList{"/opt/help viewer/winhlp32", "-N13", f.Path("qvrax.hlp")}));

    // Neither can be started.
    f.helpViewer.clear();
    f.openSucceeds = false;
    f.Find<QPushButton>("cmdHelp")->click();
    QCOMPARE(f.ui.messages.size(), size_t(1));
    // The box names the page that the desktop would not open.
    QCOMPARE(QString::fromStdString(f.ui.messages[0].text),
             "An error occurred trying to open the Help file\r" + f.opened.last().toLocalFile() +
                 ": the desktop has no program that opens it");
    QCOMPARE(f.ui.messages[0].title, std::string("File Error"));
    QCOMPARE(f.ui.messages[0].icon, base::MsgIcon::Information);
}

// The window and the command line run the same export for the same choices: with the same clock
// the files agree byte for byte.
void ExportWindowTest::exportMatchesTheCommandLine_data() {
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("omitProperties");
    QTest::addColumn<bool>("stepModel");
    QTest::newRow("as always") << false << false << false;
    QTest::newRow("IDF strict") << true << false << false;
    QTest::newRow("IDF strict without property lines") << true << true << false;
    QTest::newRow("with the 3D model") << false << false << true;
}

void ExportWindowTest::exportMatchesTheCommandLine() {
    QFETCH(bool, strict);
    QFETCH(bool, omitProperties);
    QFETCH(bool, stepModel);
    const QString demo = QStringLiteral(CORVANE_SOURCE_DIR "/examples/demo-board.json");
    if (!QFile::exists(demo)) QSKIP("examples/demo-board.json is not there yet");

    Fixture f;
    f.WriteSettings(kQuietSettings);
    // The same snapshot for both, its design moved into the test's directory so that the default
    // output names land there.
    QString text = QString::fromUtf8(ReadAll(demo));
    const QRegularExpression designName(QStringLiteral("\"name\"\\s*:\\s*\"[^\"]*\""));
    QVERIFY(designName.match(text).hasMatch());
    text.replace(designName.match(text).capturedStart(), designName.match(text).capturedLength(),
                 QStringLiteral("\"name\": \"%1\"").arg(f.Path("demo-board.pcb")));
    const QString snapshot = f.Path("demo-board.json");
    {
        QFile file(snapshot);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    f.app = design::LoadSnapshot(snapshot.toStdString());
    ui::ExportIDF& w = f.Start();
    QVERIFY(f.Find<QPushButton>("cmdStartProcessing")->isEnabled());
    const base::OutputFileNames names = w.HeldFileNames();
    QCOMPARE(names.BoardFileName, f.DesignPath("demo-board.emn"));

    // Choices away from the start values, made in the window as a user would and given to the
    // command line as its flags.
    f.Find<QComboBox>("IDFSyntax")->setEditText("3.0");
    f.Find<QRadioButton>(strict ? "IDFUnits1" : "IDFUnits3")->click();
    f.Find<QCheckBox>("chkExcludeNames")->click();
    f.Find<QCheckBox>("blnSinglePinCompToHole")->click();
    f.Find<QCheckBox>("chkDefaultHeight")->click();
    f.Find<QLineEdit>("DefaultHeight")->setText("0.1");
    std::vector<std::string> flags = {"export", snapshot.toStdString(), "--idf", "3.0", "--units", strict ? "thou" : "inch",
                                      "--no-name-stems", "--no-single-pin-holes", "--default-height", "0.1"};
    if (strict) {
        f.Find<QCheckBox>("chkStrictIdf")->click();
        flags.push_back("--strict");
    }
    if (omitProperties) {
        f.Find<QCheckBox>("chkOmitProperties")->click();
        flags.push_back("--no-properties");
    }
    if (stepModel) {
        f.Find<QCheckBox>("chkStepModel")->click();
        flags.push_back("--step");
    }

    // The command line first, with the same settings file and clock; then the window.
    std::ostringstream out, err;
    cli::CliEnvironment env;
    env.regional = &f.regional;
    env.programDirectory = f.dir.path().toStdString();
    const int status = cli::RunCli(flags, out, err, env);
    QVERIFY2(status == cli::kExitOk, err.str().c_str());
    const std::string stepFile = base::StepFileNameFor(names.BoardFileName);
    QCOMPARE(QFile::exists(QString::fromStdString(stepFile)), stepModel);
    const int count = stepModel ? 4 : 3;
    QByteArray expected[4];
    const std::string* files[4] = {&names.BoardFileName, &names.LibraryFileName, &names.ReportFileName, &stepFile};
    for (int i = 0; i < count; ++i) {
        expected[i] = ReadAll(QString::fromStdString(*files[i]));
        QVERIFY(QFile::remove(QString::fromStdString(*files[i])));
    }

    f.Find<QPushButton>("cmdStartProcessing")->click();
    for (int i = 0; i < count; ++i) {
        const QByteArray actual = ReadAll(QString::fromStdString(*files[i]));
        QVERIFY(!actual.isEmpty());
        QCOMPARE(actual, expected[i]);
    }
    if (strict) QVERIFY(expected[2].endsWith("IDF check: no violations\r\n"));
    QCOMPARE(expected[1].contains("\r\nPROP "), !omitProperties);
    QCOMPARE(expected[2].contains("\r\n3D model: "), stepModel);
}

// A snapshot taken from a Windows host: its default names go beside it, and a board file chosen onto
// the snapshot itself is refused before anything is written, as on the command line.
void ExportWindowTest::outputOntoTheOpenedSnapshotIsRefused() {
    Fixture f;
    f.WriteSettings(kQuietSettings);
    const QByteArray snapshot = R"({"host": {"version": "5.1.23"}, "design": {"name": "C:\\pcb\\demo.pcb",
        "type": 1, "board": [[0, 0, 0], [1000000, 0, 0], [0, 0, 1]]}})";
    f.snapshotPath = f.Path(QStringLiteral("demo.json")).toStdString();
    {
        QFile file(QString::fromStdString(f.snapshotPath));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(snapshot);
    }
    ui::ExportIDF& w = f.Start();
    QCOMPARE(f.Text("IDFDesignFile"), f.Path(QStringLiteral("demo.emn")));
    QCOMPARE(w.HeldFileNames().ReportFileName, f.Path(QStringLiteral("demo.irp")).toStdString());

    f.ui.dialogAnswers = {f.snapshotPath};
    f.Find<QPushButton>("cmdBrowseDesign")->click();
    f.ui.messages.clear();
    f.Find<QPushButton>("cmdStartProcessing")->click();
    QVERIFY(!f.ui.messages.empty());
    QCOMPARE(f.ui.messages[0].text, "The Layout file is the design snapshot itself: " + f.snapshotPath);
    QCOMPARE(ReadAll(QString::fromStdString(f.snapshotPath)), snapshot);
    QVERIFY(!QFile::exists(f.Path(QStringLiteral("demo.emp"))));
}

// Without a host, and the offered dialog cancelled, the window keeps "Open snapshot..." with the
// focus on it and takes a snapshot dropped on it; once the design is open, neither is offered.
void ExportWindowTest::withoutADesignASnapshotCanStillBeOpened() {
    Fixture f;
    f.WriteSettings(kQuietSettings);
    const QString snapshot = f.Path(QStringLiteral("dropped.json"));
    {
        QFile file(snapshot);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"host": {"version": "5.1.23"}, "design": {"name": "%1", "type": 1,
            "board": [[0, 0, 0], [1000000, 0, 0], [0, 0, 1]]}})")
                       .arg(f.Path(QStringLiteral("dropped.pcb")))
                       .toUtf8());
    }
    ui::ExportIDF& w = f.Start();
    auto* open = f.Find<QPushButton>("cmdOpenSnapshot");
    auto* start = f.Find<QPushButton>("cmdStartProcessing");
    QVERIFY(open->isVisible() && !start->isEnabled());
    QCOMPARE(w.focusWidget(), open);
    QCOMPARE(f.Find<QLabel>("lblStatus")->toolTip(), QString::fromLatin1(window::kNoDesignStatus));

    const auto offer = [&](const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QApplication::sendEvent(&w, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        return true;
    };
    QVERIFY(!offer(f.Path(QStringLiteral("board.emn"))));  // not a snapshot
    QVERIFY(offer(snapshot));
    QVERIFY(start->isEnabled() && !open->isVisible());
    QCOMPARE(w.focusWidget(), start);
    QCOMPARE(f.Text("IDFDesignFile"), f.Path(QStringLiteral("dropped.emn")));
    QCOMPARE(f.Find<QLabel>("lblStatus")->toolTip(), "Design snapshot: " + snapshot);
    QVERIFY(!offer(snapshot));  // no later reconnection
}

// Alt and a letter reach every button and box, each letter once per window (window/captions); Enter
// presses the focused button, Escape closes the sub-windows, and the first focus is on "Start
// Processing".
void ExportWindowTest::keysReachEveryButtonAndCloseTheSubWindows() {
    Fixture f;
    f.WriteSettings(kQuietSettings);
    f.Pcb();
    ui::ExportIDF& w = f.Start();
    auto* start = f.Find<QPushButton>("cmdStartProcessing");
    QCOMPARE(w.focusWidget(), start);

    f.Find<QPushButton>("cmdOptions")->click();
    w.Options()->findChild<QPushButton*>("cmdClose")->click();
    f.Find<QPushButton>("cmdAbout")->click();
    w.About()->findChild<QPushButton*>("cmdClose")->click();
    for (QWidget* window : {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.Options()), static_cast<QWidget*>(w.About())}) {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // The option buttons of the units: every letter of theirs is taken; arrows move between them.
            if (button->objectName().startsWith(QLatin1String("IDFUnits"))) continue;
            QVERIFY2(window::AccessKey(ui::S(button->text())) != 0, qPrintable(button->objectName()));
            QVERIFY2(!button->shortcut().isEmpty(), qPrintable(button->objectName()));
        }
    }
    for (const char* name : {"lblMin", "lblMax", "lblThickness"}) QVERIFY(f.Find<QLabel>(name)->buddy());

    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    QVERIFY(QFile::exists(f.Path(QStringLiteral("demo.emn"))));

    f.Find<QPushButton>("cmdOptions")->click();
    QCOMPARE(w.Options()->focusWidget()->objectName(), QStringLiteral("cmdClose"));
    QTest::keyClick(w.Options(), Qt::Key_Escape);
    QVERIFY(!w.Options()->isVisible() && w.isEnabled());

    f.Find<QPushButton>("cmdAbout")->click();
    QTest::mouseClick(w.About()->findChild<QLabel*>("lblNotice"), Qt::LeftButton);
    QTest::keyClick(w.About()->Info(), Qt::Key_Escape);
    QVERIFY(!w.About()->Info()->isVisible() && w.About()->isVisible());
    QTest::keyClick(w.About()->focusWidget(), Qt::Key_Return);  // "Close", where the focus starts
    QVERIFY(!w.About()->isVisible() && w.isEnabled());
}

// A layer name typed in the Min list that the design does not have is flagged there; a name it has,
// in any letter case, is not.
void ExportWindowTest::typedLayerTheDesignDoesNotHaveIsFlagged() {
    Fixture f;
    f.WriteSettings(kQuietSettings);
    f.Pcb();
    f.Start();
    auto* box = f.Find<QComboBox>("IDFLayer");
    QVERIFY(!box->property("flagged").toBool());
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "Silk Tpo");
    QVERIFY(box->property("flagged").toBool());
    QCOMPARE(box->toolTip(), QStringLiteral("The design has no layer named Silk Tpo"));
    box->setEditText(QStringLiteral("silk top"));
    QVERIFY(!box->property("flagged").toBool());
    QCOMPARE(box->toolTip(), QStringLiteral("Component layer to Min (top) side components"));
}

int main(int argc, char** argv) {
    // Runs without a display wherever it is started from.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ExportWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "export_window_test.moc"
