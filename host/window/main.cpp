// Meridal desktop host: one window, the page from the embedded asset table, the bridge.
#include <QApplication>
#include <QMessageBox>
#include <QWebEngineProfile>

#include <cstdio>
#include <exception>

#include "window/main_window.hpp"
#include "window/scheme_handler.hpp"

int main(int argc, char** argv) {
    using namespace meridal::host;
    try {
        SchemeHandler::registerScheme();
        QCoreApplication::setApplicationName(QStringLiteral("Meridal"));
        QCoreApplication::setApplicationVersion(QStringLiteral(MERIDAL_VERSION));
        QCoreApplication::setOrganizationDomain(QStringLiteral(MERIDAL_APP_ID));
        QApplication app(argc, argv);
        try {
            QWebEngineProfile* profile = createProfile(&app);
            MainWindow window(profile);
            window.show();
            return app.exec();
        } catch (const std::exception& ex) {
            const QString text = QStringLiteral("Der Start der Anwendung ist fehlgeschlagen: %1").arg(QString::fromUtf8(ex.what()));
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
            QMessageBox::critical(nullptr, QStringLiteral("Meridal"), text);
            return 1;
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "Der Start der Anwendung ist fehlgeschlagen: %s\n", ex.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "Der Start der Anwendung ist fehlgeschlagen.\n");
        return 1;
    }
}
