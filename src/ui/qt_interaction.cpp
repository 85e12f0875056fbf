#include "ui/qt_interaction.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "window/file_filter.h"

namespace corvane::ui {

namespace {

QMessageBox::Icon BoxIcon(base::MsgIcon icon) {
    switch (icon) {
    case base::MsgIcon::Information: return QMessageBox::Information;
    case base::MsgIcon::Critical: return QMessageBox::Critical;
    case base::MsgIcon::Exclamation: return QMessageBox::Warning;
    case base::MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// Boxes and dialogs belong to a window and show above it. A disabled window (the main window while
// Options or About is open) would disable its child dialogs too, so it is never the parent. The
// active window is only a fallback: between two boxes of an export there is none.
QWidget* QtInteraction::DialogParent() const {
    QWidget* parent = owner_ ? owner_() : nullptr;
    if (!parent) parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();
    return parent && parent->isEnabled() ? parent : nullptr;
}

QString DisplayText(const std::string& text) { return Q(text).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

QString QtNameFilter(const std::string& filter) {
    const window::FileFilter parts = window::SplitFileFilter(filter);
    // Qt shows the patterns in parentheses after the description itself.
    QString description = Q(parts.description);
    const qsizetype paren = description.indexOf(QLatin1Char('('));
    if (paren >= 0) description = description.left(paren).trimmed();
    QStringList patterns;
    for (const std::string& pattern : parts.patterns) {
        const QString p = Q(pattern);
        for (const QString& variant : {p, p.toLower(), p.toUpper()})
            if (!patterns.contains(variant)) patterns << variant;
    }
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

base::MsgResult QtInteraction::MessageBox(const std::string& text, const std::string& title, base::MsgIcon icon,
                                          base::MsgButtons buttons) {
    const bool yesNo = buttons == base::MsgButtons::YesNo;
    QMessageBox box(BoxIcon(icon), Q(title), DisplayText(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, DialogParent());
    const int answer = box.exec();
    if (!yesNo) return base::MsgResult::Ok;
    return answer == QMessageBox::Yes ? base::MsgResult::Yes : base::MsgResult::No;
}

std::string QtInteraction::SaveFileDialog(const base::FileDialogRequest& request) {
    QFileDialog dialog(DialogParent(), Q(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QtNameFilter(request.filter));
    QString suffix = Q(request.defaultExtension);
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // A design made elsewhere may name a directory that does not exist here; the dialog then
    // starts where it would anyway.
    if (!request.initialDirectory.empty() && QDir(Q(request.initialDirectory)).exists())
        dialog.setDirectory(Q(request.initialDirectory));
    if (request.initialName.empty()) {
        // Browse: picking an existing file is the usual case, and the export asks before it
        // overwrites anything.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        // The user has just refused to overwrite this name; another existing file is confirmed here.
        dialog.selectFile(Q(request.initialName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return S(dialog.selectedFiles().constFirst());
}

}  // namespace corvane::ui
