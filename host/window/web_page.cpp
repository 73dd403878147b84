#include "window/web_page.hpp"

#include <QInputDialog>
#include <QMessageBox>
#include <QWebEngineView>

namespace meridal::host {

void WebPage::javaScriptAlert(const QUrl&, const QString& msg) {
    QMessageBox::information(QWebEngineView::forPage(this), QStringLiteral("Meridal"), msg);
}

bool WebPage::javaScriptConfirm(const QUrl&, const QString& msg) {
    return QMessageBox::question(QWebEngineView::forPage(this), QStringLiteral("Meridal"), msg, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

bool WebPage::javaScriptPrompt(const QUrl&, const QString& msg, const QString& def, QString* result) {
    bool ok = false;
    const QString text = QInputDialog::getText(QWebEngineView::forPage(this), QStringLiteral("Meridal"), msg, QLineEdit::Normal, def, &ok);
    if (ok && result) *result = text;
    return ok;
}

QWebEnginePage* WebPage::createWindow(WebWindowType) {
    // One window only: links meant for a new window are opened externally by the page script.
    return nullptr;
}

}  // namespace meridal::host
