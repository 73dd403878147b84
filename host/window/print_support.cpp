#include "window/print_support.hpp"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace meridal::host {
namespace {

// Qt WebEngine takes the margins from the page layout and ignores the page's @page rule.
QPageLayout a4Layout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(14, 14, 14, 14), QPageLayout::Millimeter);
}

}  // namespace

QString printFileName(const QString& title) {
    QString name;
    for (const QChar c : title.trimmed()) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) name += QLatin1Char('_');
        else name += c;
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("Meridal");
    return name + QStringLiteral(".pdf");
}

PrintSupport::PrintSupport(QWebEngineView* view, QWidget* parent) : QObject(parent), view_(view), parent_(parent) {
    connect(view_, &QWebEngineView::printRequested, this, &PrintSupport::onPrintRequested);
    connect(view_, &QWebEngineView::printFinished, this, [this](bool) { busy_ = false; });
    connect(view_->page(), &QWebEnginePage::pdfPrintingFinished, this, [this](const QString&, bool) { busy_ = false; });
}

PrintSupport::~PrintSupport() = default;

void PrintSupport::onPrintRequested() {
    if (busy_) return;
    busy_ = true;
    // The page restores its own title soon after asking: the PDF name is the title of now.
    const QString title = view_->page()->title();
    const QString testDir = qEnvironmentVariable("MERIDAL_TEST_PRINT_DIR");
    if (!testDir.isEmpty()) {
        view_->page()->printToPdf(QDir(testDir).filePath(printFileName(title)), a4Layout());
        return;
    }
    // The dialog runs its own loop: not inside the engine's signal.
    QTimer::singleShot(0, this, [this, title] { runDialog(title); });
}

void PrintSupport::runDialog(const QString& title) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageLayout(a4Layout());
    printer_->setDocName(title);
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    printer_->setOutputFileName(QDir(docs.isEmpty() ? QDir::homePath() : docs).filePath(printFileName(title)));
    QPrintDialog dialog(printer_.get(), parent_);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (dialog.exec() != QDialog::Accepted) {
        busy_ = false;
        return;
    }
    view_->print(printer_.get());
}

}  // namespace meridal::host
