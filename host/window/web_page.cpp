#include "window/web_page.hpp"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWebEngineView>

namespace meridal::host {

void WebPage::javaScriptAlert(const QUrl&, const QString& msg) {
    QMessageBox::information(QWebEngineView::forPage(this), QStringLiteral("Meridal"), msg);
}

bool WebPage::javaScriptConfirm(const QUrl&, const QString& msg) {
    // The page's questions name the buttons ("Abbrechen = …"), so the box must say exactly that.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Meridal"), msg, QMessageBox::NoButton, QWebEngineView::forPage(this));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == ok;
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
