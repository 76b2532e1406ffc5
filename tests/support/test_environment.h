#pragma once

#include "platform/application_naming.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>

namespace zv::test {

// Points HOME and the XDG folders at a fresh temporary folder, so a test never
// touches the real user's settings, history or web data. Create it before the
// application object.
class TemporaryHome {
public:
    TemporaryHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// While it lives, the preference file cannot be written: its folder is replaced
// by a plain file. Unlike file permissions, this also holds when tests run as root.
class UnwritablePreferences {
public:
    UnwritablePreferences();
    ~UnwritablePreferences();

private:
    QString m_folder;
    QString m_aside;
};

// Points HOME and the XDG folders below the given folder.
void pointHomeAt(const QString& folder);

// Empties the preference store.
void clearPreferences();

} // namespace zv::test

// Like QTEST_MAIN, but inside a temporary home.
#define ZV_TEST_MAIN(TestObject, ApplicationType)                                                  \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        zv::test::TemporaryHome home;                                                              \
        ApplicationType app(argc, argv);                                                           \
        zv::nameApplication();                                                                     \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
