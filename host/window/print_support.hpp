#pragma once
// The page's window.print(): a native print dialog (A4, 14 mm margins on every page, the
// window title at the request as the PDF name), then the web view prints.
// MERIDAL_TEST_PRINT_DIR=<folder> prints straight to <folder>/<title>.pdf without a dialog.
#include <QObject>
#include <QString>
#include <memory>

class QPrinter;
class QWebEngineView;
class QWidget;

namespace meridal::host {

// File name of a print title: characters a file system refuses become "_"; "Meridal" when empty.
QString printFileName(const QString& title);

class PrintSupport final : public QObject {
    Q_OBJECT
public:
    PrintSupport(QWebEngineView* view, QWidget* parent);
    ~PrintSupport() override;

private:
    void onPrintRequested();
    void runDialog(const QString& title);

    QWebEngineView* view_;
    QWidget* parent_;
    std::unique_ptr<QPrinter> printer_;
    bool busy_ = false;
};

}  // namespace meridal::host
