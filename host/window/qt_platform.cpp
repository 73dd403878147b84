#include "window/qt_platform.hpp"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace meridal::host {
namespace {

QString fromPath(const std::filesystem::path& p) { return QString::fromStdString(pathToUtf8(p)); }

// Starts `program` with `target` as its only argument; no shell is involved.
std::optional<std::string> startDetached(const QString& program, const QString& target) {
    if (QProcess::startDetached(program, {target})) return std::nullopt;
    return ("Programm konnte nicht gestartet werden: " + program).toStdString();
}

std::optional<std::string> openTarget(const QString& target, const QUrl& url) {
    const QString custom = qEnvironmentVariable("MERIDAL_OPEN_COMMAND");
    if (!custom.isEmpty()) return startDetached(custom, target);
#ifdef Q_OS_WIN
    if (QDesktopServices::openUrl(url)) return std::nullopt;
    // Second attempt through the interpreter's "start": the target travels as one quoted
    // argument after an empty window title, so cmd cannot split it into commands.
    QProcess p;
    p.setProgram(QStringLiteral("cmd.exe"));
    QString quoted = target;
    quoted.replace(QLatin1Char('"'), QString());
    p.setNativeArguments(QStringLiteral("/d /c start \"\" \"%1\"").arg(quoted));
    qint64 pid = 0;
    if (p.startDetached(&pid)) return std::nullopt;
    return p.errorString().toStdString();
#else
    // xdg-open with an argument list; QDesktopServices would do the same but hides errors.
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdg.isEmpty()) return startDetached(xdg, target);
    if (QDesktopServices::openUrl(url)) return std::nullopt;
    return std::string("Kein Standardprogramm zum Öffnen gefunden");
#endif
}

}  // namespace

std::optional<std::filesystem::path> QtSaveDialog::chooseSavePath(const std::string& suggestedName,
                                                                  const std::optional<FileFilter>& filter) {
    const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(QString::fromStdString(suggestedName));
    QString filterText;
    if (filter)
        filterText = QStringLiteral("%1 (*.%2)").arg(QString::fromStdString(filter->label),
                                                     QString::fromStdString(filter->pattern));
    const QString chosen = QFileDialog::getSaveFileName(parent_, QStringLiteral("Speichern unter"), start, filterText);
    if (chosen.isEmpty()) return std::nullopt;
    return pathFromUtf8(chosen.toStdString());
}

std::unique_ptr<SaveDialog> makeSaveDialog(QWidget* parent) {
    const QString folder = qEnvironmentVariable("MERIDAL_TEST_SAVE_DIR");
    if (!folder.isEmpty()) return std::make_unique<FolderSaveDialog>(pathFromUtf8(folder.toStdString()));
    return std::make_unique<QtSaveDialog>(parent);
}

std::optional<std::string> QtOpener::openPath(const std::filesystem::path& path) {
    const QString p = fromPath(path);
    return openTarget(p, QUrl::fromLocalFile(p));
}

std::optional<std::string> QtOpener::openUrl(const QString& url) {
    return openTarget(url, QUrl(url, QUrl::StrictMode));
}

}  // namespace meridal::host
