#pragma once

#include <QCoreApplication>
#include <QTranslator>

// Takes out every translator the application has been given, so that the
// tests after one that loaded the program's or Qt's translations read the
// captions as the code writes them.
inline void RemoveTranslators()
{
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
