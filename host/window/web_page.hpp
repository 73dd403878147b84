#pragma once
#include <QWebEnginePage>

namespace meridal::host {

// The page with native alert/confirm/prompt boxes and no extra windows.
class WebPage final : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl& origin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& def, QString* result) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace meridal::host
