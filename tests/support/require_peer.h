#pragma once

#include <QStandardPaths>
#include <QTest>

// A check against another program runs where it is installed, and is
// skipped, saying so, where it is not.
#define REQUIRE_PEER(name)                                                                                             \
    do {                                                                                                               \
        if (QStandardPaths::findExecutable(QStringLiteral(name)).isEmpty())                                            \
            QSKIP(name " is not installed");                                                                           \
    } while (false)
