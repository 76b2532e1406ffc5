/*
 * Prints, builds and forges saved sessions for tests. platformTabs makes well-formed states, while
 * RawSession chains single fields into bytes that may break any rule of the format. toString sits
 * in zv rather than zv::test so that Qt Test finds it next to the type.
 */
#pragma once

#include "models/session_state.h"

#include <QDataStream>
#include <QtTest>

namespace zv {

// Failures show the states compared.
inline char* toString(const SessionState& state)
{
    QStringList tabs;
    for (const SessionTab& tab : state.tabs)
        tabs << QStringLiteral("%1 [%2, %3 history bytes]")
                    .arg(tab.address.toString(), tab.serviceName)
                    .arg(tab.history.size());
    const QString text = QStringLiteral("{test %1, current %2, home %3, fresh %4, tabs: %5}")
                             .arg(state.testServers)
                             .arg(state.currentIndex)
                             .arg(state.showingHomePage)
                             .arg(state.freshFromRestore)
                             .arg(tabs.join(QStringLiteral("; ")));
    // Qt Test frees the text with delete[], so it must come from qstrdup.
    return qstrdup(text.toUtf8().constData());
}

namespace test {

// The path doubles as the history bytes, so tabs with different paths also differ in history.
inline SessionTab platformTab(const QString& path, const QString& service = QString())
{
    return {QUrl(QStringLiteral("https://zarvona.test/") + path), service, path.toUtf8()};
}

// Tabs 1 to n of the platform, the last one current.
inline SessionState platformTabs(int n)
{
    SessionState state;
    for (int i = 1; i <= n; ++i)
        state.tabs << platformTab(QString::number(i));
    // Three tabs give index 2, and none give -1.
    state.currentIndex = n - 1;
    state.showingHomePage = false;
    return state;
}

// A file's fields one by one, to make files the app would never write.
class RawSession {
public:
    template <typename T>
    RawSession& put(T value)
    {
        // The type of the value decides the width: a quint32 takes four bytes, a bool one. The
        // fixed version keeps the encoding the same under newer Qt releases.
        QDataStream out(&m_data, QIODevice::WriteOnly | QIODevice::Append);
        out.setVersion(QDataStream::Qt_6_4);
        out << value;
        return *this;
    }
    RawSession& bytes(const QByteArray& value)
    {
        // A big-endian length and then the raw bytes, as QDataStream lays out a QByteArray:
        // "Savdo" becomes 0, 0, 0, 5 and its five letters.
        put(quint32(value.size()));
        m_data += value;
        return *this;
    }
    RawSession& tab(const QByteArray& address, const QByteArray& name = "Savdo",
                    const QByteArray& history = "history")
    {
        return bytes(address).bytes(name).bytes(history);
    }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

} // namespace test
} // namespace zv
