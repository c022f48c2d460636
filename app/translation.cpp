/*
 * Looks for a translation matching the user's locale among the built-in resources and installs it;
 * without one, the source texts stay in use.
 */
#include "app/translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace vdz {

void Translation::install(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    translator->setObjectName(QStringLiteral("translation"));
    if (translator->load(QLocale(), QStringLiteral("vadodozav"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace vdz
