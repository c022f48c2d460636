#include "app/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vdz {

namespace {

void load(QCoreApplication& application, const QLocale& locale, const char* name, const QString& folder)
{
    auto* translator = new QTranslator(&application);
    translator->setObjectName(QLatin1String(name) + QStringLiteral("Translation"));
    if (translator->load(locale, QLatin1String(name), QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace

void Translation::install(QCoreApplication& application, const QLocale& locale)
{
    // Qt's own texts (its dialogs' buttons and labels) from Qt's translations
    // folder, then ours, which are asked first.
    load(application, locale, "qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    load(application, locale, "vadodozav", QStringLiteral(":/i18n"));
}

}  // namespace vdz
