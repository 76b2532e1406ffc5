#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace zv {

// Where links handed over by the system come from: the address the app was
// started with, the messages of later launches (through the single-instance
// socket), and on macOS the system's open-URL events. It only delivers web
// addresses; whether one may be opened is the screen's call.
class DeepLinkSource : public QObject {
    Q_OBJECT
public:
    static inline const QString raiseMessage = QStringLiteral("raise");

    explicit DeepLinkSource(QStringList arguments, QObject* parent = nullptr);

    // The first argument that is a web address.
    std::optional<QUrl> initialLink() const;
    // What a later launch sends: its link, or a request to come forward.
    static QString messageFor(const QStringList& arguments);
    void takeMessage(const QString& message);

    // A web address: a scheme and a host, strictly parsed.
    static std::optional<QUrl> asAddress(const QString& text);

signals:
    void linkArrived(const QUrl& link);
    // A later launch asked for the window; a link arriving asks for it too.
    void raiseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList m_arguments;
};

} // namespace zv
