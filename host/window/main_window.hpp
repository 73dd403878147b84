#pragma once
#include <QDeadlineTimer>
#include <QMainWindow>

class QWebEngineView;
class QWebEngineProfile;

namespace meridal::host {

class Bridge;
class WebPage;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWebEngineProfile* profile);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onDataSaved();
    void checkUnsaved(bool final);
    void askBeforeClosing(const QString& problem);
    void finishClose();

    QWebEngineView* view_;
    WebPage* page_;
    Bridge* bridge_;
    bool closing_ = false;
    bool closeReady_ = false;
    bool asked_ = false;
    bool checkAnswered_ = true;
    QDeadlineTimer waitEnd_;
};

// The persistent browser profile (web storage survives restarts), with the asset scheme
// and the bridge scripts installed.
QWebEngineProfile* createProfile(QObject* parent);

}  // namespace meridal::host
