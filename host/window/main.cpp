// Meridal desktop host: one window, the page from the embedded asset table, the bridge.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QWebEngineProfile>

#include <cstdio>
#include <exception>

#include "window/main_window.hpp"
#include "window/scheme_handler.hpp"

namespace {

// The page speaks German; so must every native box, file dialog and web-view menu. Beside the
// program first (a packaged installation), then the system's Qt translations.
void installGermanTranslations(QApplication& app) {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);  // also the web view's own locale
    const QStringList dirs = {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const char* name : {"qtbase", "qtwebengine"}) {
        auto* t = new QTranslator(&app);
        bool loaded = false;
        for (const QString& dir : dirs)
            if ((loaded = t->load(german, QString::fromLatin1(name), QStringLiteral("_"), dir))) break;
        if (loaded) app.installTranslator(t);
        else delete t;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace meridal::host;
    try {
        SchemeHandler::registerScheme();
        QCoreApplication::setApplicationName(QStringLiteral("Meridal"));
        QCoreApplication::setApplicationVersion(QStringLiteral(MERIDAL_VERSION));
        QCoreApplication::setOrganizationDomain(QStringLiteral(MERIDAL_APP_ID));
        QApplication app(argc, argv);
        installGermanTranslations(app);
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
