#include "ui/application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The resources live in this library: their registration is called by name
// so that the linker keeps them.
static void InitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace kvadrel::ui {

bool LoadQtTranslations(QApplication &app, const QLocale &locale)
{
    // qtbase holds the texts of the widgets the program uses; the translator
    // lives as long as the application.
    auto *translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

bool LoadProgramTranslations(QApplication &app, const QLocale &locale)
{
    // The program's captions in the user's language, from its resources; in
    // any other language they stay as written in the code.
    auto *translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("kvadrel"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

QString FileArgument(const QStringList &arguments)
{
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (options && a == u"--")
            options = false;
        else if (!options || !a.startsWith(u'-'))
            return a;
    }
    return {};
}

void SetUpApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("kvadrel"));
    QApplication::setApplicationVersion(QStringLiteral(KVADREL_VERSION));
    QGuiApplication::setDesktopFileName(QLatin1StringView(kDesktopFileName));
    InitResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kvadrel/kvadrel.svg")));
    LoadQtTranslations(app, QLocale());
    LoadProgramTranslations(app, QLocale());
}

} // namespace kvadrel::ui
